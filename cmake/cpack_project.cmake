# Read by cpack for each package it makes, before it installs anything: that
# the sources are one commit (one_commit.cmake), the release's time for
# everything the package run makes (release_time.cmake), and what the Debian
# package holds.

include(${CMAKE_CURRENT_LIST_DIR}/one_commit.cmake)

# A commit, or nothing is packed: before any file is written.
vector_demo_check_one_commit("${CPACK_VECTOR_DEMO_SOURCE_DIR}")

# Every time in the package: CPack's entry times, strip's time stamp in the
# Windows program, the Debian changelog's date. A commit always has one; a
# work tree packed as it is (VECTOR_DEMO_PACK_WORK_TREE) may have none, and
# takes the build's time.
vector_demo_release_time(vector_demo_time "${CPACK_VECTOR_DEMO_SOURCE_DIR}" REASON vector_demo_reason)
if(vector_demo_time STREQUAL "")
    if("$ENV{VECTOR_DEMO_PACK_WORK_TREE}" STREQUAL "")
        message(FATAL_ERROR "vector_demo: no release time: ${vector_demo_reason}, and no SOURCE_DATE_EPOCH. "
            "Install git (apt-get install git) or set SOURCE_DATE_EPOCH, then run the package preset again.")
    endif()
    string(TIMESTAMP vector_demo_time "%s" UTC)
endif()
set(ENV{SOURCE_DATE_EPOCH} ${vector_demo_time})

# The Debian package: the program, and in the place of the archive's manual
# page, README and LICENSE, Debian's own forms of them (debian_files.cmake).
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_INSTALL_CMAKE_PROJECTS
        "${CPACK_VECTOR_DEMO_BINARY_DIR};vector_demo;program;/"
        "${CPACK_VECTOR_DEMO_BINARY_DIR};vector_demo;debian;/")
endif()
