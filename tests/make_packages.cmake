# Makes the release packages of a build with CPack (CPACK, the build's
# CONFIG) into the folder WORK, emptied first, for the tests that read them:
# those of the build's own generators, as `cpack` makes them, and those of
# each further generator of GENERATORS.
#
#   cmake -DCPACK=<path> -DCONFIG=<file> -DWORK=<dir> "-DGENERATORS=<g>;..."
#         -P make_packages.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
foreach(generator IN ITEMS "" LISTS GENERATORS)
    set(only)
    if(generator)
        set(only -G ${generator})
    endif()
    execute_process(COMMAND ${CPACK} --config ${CONFIG} ${only} -B ${WORK}
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE packed
        ERROR_VARIABLE packed
        RESULT_VARIABLE status
        TIMEOUT 240)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "cpack ${only} ended with '${status}':\n${packed}")
    endif()
endforeach()
file(GLOB made RELATIVE ${WORK} ${WORK}/*.tar.gz ${WORK}/*.zip ${WORK}/*.deb)
message(STATUS "made: ${made}")
