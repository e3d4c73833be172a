# Read by cpack for each package it makes, before it installs anything: the
# release's time for everything the package run makes (release_time.cmake),
# and what the Debian package holds.

include(${CMAKE_CURRENT_LIST_DIR}/release_time.cmake)

# Every time in the package: CPack's entry times, strip's time stamp in the
# Windows program, the Debian changelog's date.
vector_demo_release_time(vector_demo_time "${CPACK_VECTOR_DEMO_SOURCE_DIR}")
set(ENV{SOURCE_DATE_EPOCH} ${vector_demo_time})

# The Debian package: the program, and in the place of the archive's manual
# page, README and LICENSE, Debian's own forms of them (debian_files.cmake).
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_INSTALL_CMAKE_PROJECTS
        "${CPACK_VECTOR_DEMO_BINARY_DIR};vector_demo;program;/"
        "${CPACK_VECTOR_DEMO_BINARY_DIR};vector_demo;debian;/")
endif()
