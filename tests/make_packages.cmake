# Makes the release packages of a build into the folder WORK, emptied first,
# for the tests that read them: those of the build's own generators, as
# `cpack` makes them with the build's CONFIG (CPACK), and, with DEB_ARCH, the
# Debian package of that architecture, as release/debs makes it from the
# sources SOURCE_DIR.
#
#   cmake -DCPACK=<path> -DCONFIG=<file> -DWORK=<dir> [-DDEB_ARCH=<arch> -DSOURCE_DIR=<dir>]
#         -P make_packages.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
set(runs "cpack")
if(DEB_ARCH)
    list(APPEND runs "release/debs")
endif()
foreach(run IN LISTS runs)
    if(run STREQUAL "cpack")
        set(command ${CPACK} --config ${CONFIG} -B ${WORK})
    else()
        set(command ${SOURCE_DIR}/release/debs ${WORK} ${DEB_ARCH})
    endif()
    execute_process(COMMAND ${command}
        WORKING_DIRECTORY ${SOURCE_DIR}
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE packed
        ERROR_VARIABLE packed
        RESULT_VARIABLE status
        TIMEOUT 240)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${run} ended with '${status}':\n${packed}")
    endif()
endforeach()
file(GLOB made RELATIVE ${WORK} ${WORK}/*.tar.gz ${WORK}/*.zip ${WORK}/*.deb)
message(STATUS "made: ${made}")
