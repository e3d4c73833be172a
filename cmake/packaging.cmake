# What is installed and packed, by component:
#
#   program  the program
#   page     the manual page                     (not on Windows)
#   doc      the README, the licence and the notices of the libraries in the
#            program (THIRD-PARTY-NOTICES, the platform's text of doc/notices/)
#
# `cmake --install` installs all three. The packages, into build/packages by
# the release workflows (configure without tests, build, package), which
# release/make runs:
#
#   cmake --workflow --preset release-default   vector_demo-1.0.0-Linux-x86_64.tar.gz
#   cmake --workflow --preset release-windows   vector_demo-1.0.0-Windows-x86_64.zip
#   cmake --workflow --preset release-arm64     vector_demo-1.0.0-Linux-aarch64.tar.gz
#
# and CPack's source configuration, which release/make packs the work tree
# with: vector_demo-1.0.0-Source.tar.gz (also `package_source`). The Debian
# packages are Debian's tools' own, from debian/ (release/debs), which
# installs the program component.
#
# Each is repacked after CPack has made it, in one fixed form
# (release/release_packages.cmake), so that two builds of one commit give the same
# bytes, and each run writes the build record vector_demo-1.0.0.buildinfo and
# SHA256SUMS for the release's files in the folder (release/release_files.cmake).
# Every package run refuses, before it writes anything, sources that are not
# one commit (release/one_commit.cmake).

include(GNUInstallDirs)
if(WIN32)
    # A zip of a Windows program: everything side by side.
    install(TARGETS vector_demo RUNTIME DESTINATION . COMPONENT program)
    install(FILES README.md LICENSE ${VECTOR_DEMO_NOTICES} DESTINATION . COMPONENT doc)
else()
    install(TARGETS vector_demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
    # The page completed again as it is installed or packed: a build does not
    # see a SOURCE_DATE_EPOCH set since, an install does.
    set(complete_page "execute_process(COMMAND [[${CMAKE_COMMAND}]]")
    foreach(argument IN LISTS VECTOR_DEMO_PAGE_ARGUMENTS)
        string(APPEND complete_page " [[${argument}]]")
    endforeach()
    string(APPEND complete_page " -P [[${CMAKE_CURRENT_LIST_DIR}/manual_page.cmake]]"
        " OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)")
    install(CODE "${complete_page}" COMPONENT page)
    install(FILES ${VECTOR_DEMO_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT page)
    install(FILES README.md LICENSE ${VECTOR_DEMO_NOTICES} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT doc)
endif()

if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_STRIP_FILES ON)  # the program without its symbol table
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_VECTOR_DEMO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_VECTOR_DEMO_BINARY_DIR ${PROJECT_BINARY_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/release/cpack_project.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/release/release_packages.cmake)

# The source archive: HEAD's files, and the release's time. CPack copies the
# source tree bar the build folders; release/release_packages.cmake puts HEAD's files,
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
