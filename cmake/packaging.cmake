# What is installed, by component:
#
#   program  the program
#   page     the manual page                     (not on Windows)
#   doc      the README, the licence and the notices of the libraries in the
#            program (THIRD-PARTY-NOTICES, the platform's text of doc/notices/)
#
# `cmake --install` installs all three. release/pack packs a build's install
# as the release archive of the system it is for, named in the build's file
# release_archive; the Debian package installs the program component
# (debian/rules).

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

# The release archive's name: the project, its version and the system the
# program is for.
if(WIN32)
    set(archive_format zip)
else()
    set(archive_format tar.gz)
endif()
file(CONFIGURE OUTPUT release_archive
    CONTENT "${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}.${archive_format}\n")
