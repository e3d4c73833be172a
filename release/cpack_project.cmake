# Read by cpack for each package it makes, before it installs anything: that
# the sources are one commit (one_commit.cmake), the release's time for
# everything the package run makes (release_time.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/one_commit.cmake)

# A commit, or nothing is packed: before any file is written.
vector_demo_check_one_commit("${CPACK_VECTOR_DEMO_SOURCE_DIR}")

# Every time in the package: CPack's entry times, strip's time stamp in the
# Windows program.
vector_demo_packing_time(vector_demo_time "${CPACK_VECTOR_DEMO_SOURCE_DIR}")
set(ENV{SOURCE_DATE_EPOCH} ${vector_demo_time})
