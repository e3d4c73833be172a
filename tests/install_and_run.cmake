# Installs the build in BUILD into the prefix PREFIX, emptied first, as a user
# installs the program with `cmake --install`, and checks what it put there
# (after an install with SOURCE_DATE_EPOCH set, whose page carries its date):
# the program at BINDIR (relative to the prefix), run with standard input from
# the null device (through EMULATOR, its words joined by |, when given),
# writes the report FIXTURE byte for byte, writes no error and ends with 0
# (writes_the_report.cmake); the manual page at MANDIR/man1 and the README at
# DOCDIR are the build's page and the project's README, and the page names the
# project's VERSION.
#
#   cmake -DBUILD=<dir> -DPREFIX=<dir> -DBINDIR=<dir> -DMANDIR=<dir> -DDOCDIR=<dir>
#         -DPAGE=<file> -DREADME=<file> -DVERSION=<version> -DFIXTURE=<file>
#         [-DEMULATOR=<words>] -P install_and_run.cmake

cmake_minimum_required(VERSION 3.25)

# An install completes the page again, so a SOURCE_DATE_EPOCH set for it,
# since the build, dates the page it installs: 2026-12-05 02:00 UTC. Then the
# install as a user runs it, without one, whose page is the build's again,
# both dated by debian/changelog's latest entry.
# install_afresh(ENVIRONMENT...): the build installed into an empty PREFIX,
# under `cmake -E env ENVIRONMENT...`.
function(install_afresh)
    file(REMOVE_RECURSE ${PREFIX})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${ARGN} ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
        OUTPUT_QUIET
        RESULT_VARIABLE status)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "cmake --install under '${ARGN}' ended with '${status}'")
    endif()
endfunction()

install_afresh(SOURCE_DATE_EPOCH=1796436000)
file(STRINGS ${PREFIX}/${MANDIR}/man1/vector_demo.1 date REGEX "^\\.Dd ")
if(NOT date STREQUAL ".Dd December 5, 2026")
    message(FATAL_ERROR "installed with SOURCE_DATE_EPOCH=1796436000, the page reads '${date}', "
        "not '.Dd December 5, 2026'")
endif()

install_afresh(--unset=SOURCE_DATE_EPOCH)

# Each installed file, beside the file that it must be.
foreach(pair IN ITEMS "${MANDIR}/man1/vector_demo.1|${PAGE}" "${DOCDIR}/README.md|${README}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 installed)
    list(GET pair 1 original)
    if(NOT EXISTS ${PREFIX}/${installed})
        message(FATAL_ERROR "nothing installed at ${installed}")
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E compare_files ${PREFIX}/${installed} ${original}
        RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${installed} is not ${original}")
    endif()
endforeach()

# The page's footer shows the system it belongs to: the program and its version.
file(STRINGS ${PREFIX}/${MANDIR}/man1/vector_demo.1 system REGEX "^\\.Os ")
if(NOT system STREQUAL ".Os vector_demo ${VERSION}")
    message(FATAL_ERROR "the installed page's system line is '${system}', "
        "not '.Os vector_demo ${VERSION}'")
endif()

string(REPLACE "|" ";" command "${EMULATOR}|${PREFIX}/${BINDIR}/vector_demo")
execute_process(
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${command}" -DEXPECTED=${FIXTURE}
        -DOUTPUT=${PREFIX}.report -P ${CMAKE_CURRENT_LIST_DIR}/writes_the_report.cmake
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the installed ${BINDIR}/vector_demo did not write the report")
endif()
