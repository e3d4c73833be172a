# What is installed and packed, by component:
#
#   program  the program
#   page     the manual page                     (not on Windows)
#   doc      the README, the licence and the notices of the libraries in the
#            program (THIRD-PARTY-NOTICES, written at its link)
#   debian   the Debian package's own files      (only the deb package preset)
#
# `cmake --install` installs the first three. The packages, into
# build/packages by the package presets:
#
#   cpack --preset default   vector_demo-1.0.0-Linux-x86_64.tar.gz
#   cpack --preset deb       vector-demo_1.0.0-1_amd64.deb
#   cpack --preset windows   vector_demo-1.0.0-Windows-x86_64.zip
#   cpack --preset arm64     vector_demo-1.0.0-Linux-aarch64.tar.gz
#   cpack --preset deb-arm64 vector-demo_1.0.0-1_arm64.deb
#   cpack --preset source    vector_demo-1.0.0-Source.tar.gz
#
# Each is repacked after CPack has made it, in one fixed form
# (release_packages.cmake), so that two builds of one commit give the same
# bytes, and each run writes the build record vector_demo-1.0.0.buildinfo and
# SHA256SUMS for the release's files in the folder (release_files.cmake).
# Every package run refuses, before it writes anything, sources that are not
# one commit (one_commit.cmake). Each package preset reads its build's
# configuration through cpack_config.cmake, which says which workflow to run
# first where there is none.

include(GNUInstallDirs)
if(WIN32)
    # A zip of a Windows program: everything side by side.
    install(TARGETS vector_demo RUNTIME DESTINATION . COMPONENT program)
    install(FILES README.md LICENSE ${VECTOR_DEMO_NOTICES} DESTINATION . COMPONENT doc)
else()
    install(TARGETS vector_demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
    # The page completed again as it is installed or packed, in the page's
    # component and in the Debian package's, which packs the page itself: a
    # build does not see a SOURCE_DATE_EPOCH set since, an install does.
    set(complete_page "execute_process(COMMAND [[${CMAKE_COMMAND}]]")
    foreach(argument IN LISTS VECTOR_DEMO_PAGE_ARGUMENTS)
        string(APPEND complete_page " [[${argument}]]")
    endforeach()
    string(APPEND complete_page " -P [[${CMAKE_CURRENT_LIST_DIR}/manual_page.cmake]]"
        " OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)")
    install(CODE "${complete_page}" COMPONENT page)
    install(FILES ${VECTOR_DEMO_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT page)
    install(CODE "${complete_page}" COMPONENT debian EXCLUDE_FROM_ALL)
    install(FILES README.md LICENSE ${VECTOR_DEMO_NOTICES} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT doc)

    set(VECTOR_DEMO_DEBIAN_NAME vector-demo)  # Debian allows no _ in a package's name
    set(VECTOR_DEMO_MAINTAINER "vector_demo developers <vector_demo@example.org>")
    set(debian_version ${PROJECT_VERSION}-1)
    install(CODE "
        include([[${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake]])
        vector_demo_debian_files(
            SOURCE_DIR [[${PROJECT_SOURCE_DIR}]]
            WORK_DIR [[${PROJECT_BINARY_DIR}/debian]]
            PAGE [[${VECTOR_DEMO_PAGE}]]
            NOTICES_DIR [[${VECTOR_DEMO_NOTICES_DIR}]]
            OBJCOPY [[${CMAKE_OBJCOPY}]]
            PACKAGE ${VECTOR_DEMO_DEBIAN_NAME}
            VERSION ${debian_version}
            MAINTAINER [[${VECTOR_DEMO_MAINTAINER}]]
            STATIC ${VECTOR_DEMO_STATIC})"
        COMPONENT debian EXCLUDE_FROM_ALL)
endif()

if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_STRIP_FILES ON)  # the program without its symbol table
set(CPACK_PACKAGE_CONTACT "${VECTOR_DEMO_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_VECTOR_DEMO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_VECTOR_DEMO_BINARY_DIR ${PROJECT_BINARY_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/release_packages.cmake)

set(CPACK_DEBIAN_PACKAGE_NAME ${VECTOR_DEMO_DEBIAN_NAME})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VECTOR_DEMO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show insertion into and erasure from a growable array")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[vector_demo fills a growable array of characters (std::vector<char>) with
the letters A to J, inserts ten letters X after the second element, erases
them again, and reports the array's size and contents after each step, with
Russian headings in code page 866, as a Windows console set for Russian
shows them, or in UTF-8 at a UTF-8 terminal. It then waits for one key.]])
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    # Debian's name for the processor the program is built for; CPack would
    # take the build machine's.
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
if(NOT VECTOR_DEMO_STATIC)
    # Linked against the shared libraries: the package depends on theirs.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# The source archive: HEAD's files, and the release's time. CPack copies the
# source tree bar the build folders; release_packages.cmake puts HEAD's files,
# as git archive gives them, in the place of that copy. CPack writes these
# patterns into its configuration file as they stand, and reads them back:
# hence the backslashes twice over.
set(CPACK_SOURCE_GENERATOR TGZ)
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\\\\\1" source "${PROJECT_SOURCE_DIR}")
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\\\\\1" binary "${PROJECT_BINARY_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "^${source}/build/")
if(NOT PROJECT_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR)
    list(APPEND CPACK_SOURCE_IGNORE_FILES "^${binary}/")
endif()
include(CPack)
