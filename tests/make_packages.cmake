# Makes this build's release packages into the folder WORK, emptied first, for
# the tests that read them: the build's release archive, as release/pack
# packs it, and, with DEB_ARCH, the Debian package of that architecture, as
# dpkg-buildpackage makes it alone, without its tests (nocheck), in
# a copy of the sources as they stand, bar build/ and .git, in a folder of
# its own, since dpkg-buildpackage writes into the folder above them. Every
# time in them is SOURCE_DATE_EPOCH, or else, as dpkg-buildpackage takes it,
# the date of debian/changelog's latest entry (dpkg-parsechangelog
# -STimestamp), or, on a system without dpkg-parsechangelog, now.
#
#   cmake -DSOURCE_DIR=<dir> -DBUILD=<dir> -DWORK=<dir> [-DDEB_ARCH=<arch>]
#         -P make_packages.cmake

cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGN}
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status
        TIMEOUT 240)
    if(NOT status STREQUAL "0")
        string(JOIN " " command ${ARGN})
        message(FATAL_ERROR "'${command}' ended with '${status}':\n${said}")
    endif()
endfunction()

find_program(parsechangelog dpkg-parsechangelog)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    if(parsechangelog)
        execute_process(COMMAND "${parsechangelog}" -l "${SOURCE_DIR}/debian/changelog" -S Timestamp
            OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    else()
        string(TIMESTAMP time "%s" UTC)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${time}")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
run("${SOURCE_DIR}/release/pack" "${BUILD}" "${WORK}")
if(DEB_ARCH)
    set(copy "${WORK}/deb/vector-demo")
    file(COPY "${SOURCE_DIR}/" DESTINATION "${copy}"
        REGEX "^${SOURCE_DIR}/(build|\\.git)$" EXCLUDE)
    # The copy's files newer than the packages' time, to which dpkg-deb
    # brings down every newer one: their entries all carry that one time.
    run(find "${copy}" -exec touch -h {} +)
    set(options -b -us -uc -Pnocheck)
    set(ENV{DEB_BUILD_OPTIONS} nocheck)
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE native OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT DEB_ARCH STREQUAL native)
        list(APPEND options -a${DEB_ARCH})
    endif()
    run(${CMAKE_COMMAND} -E chdir "${copy}" dpkg-buildpackage ${options})
    file(GLOB debs "${WORK}/deb/*.deb")
    file(COPY ${debs} DESTINATION "${WORK}")
    file(REMOVE_RECURSE "${WORK}/deb")
endif()
file(GLOB made RELATIVE ${WORK} ${WORK}/*)
message(STATUS "made: ${made}")
