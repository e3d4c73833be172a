# Makes the release packages of GENERATORS with CPack (CPACK, the build's
# CONFIG) into the folder WORK, emptied first, for the tests that read them.
#
#   cmake -DCPACK=<path> -DCONFIG=<file> -DWORK=<dir> "-DGENERATORS=<g>;..."
#         -P make_packages.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
list(JOIN GENERATORS ";" generators)
execute_process(COMMAND ${CPACK} --config ${CONFIG} -G "${generators}" -B ${WORK}
    INPUT_FILE /dev/null
    OUTPUT_VARIABLE packed
    ERROR_VARIABLE packed
    RESULT_VARIABLE status
    TIMEOUT 240)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "cpack ended with '${status}':\n${packed}")
endif()
file(GLOB made RELATIVE ${WORK} ${WORK}/*.tar.gz ${WORK}/*.zip ${WORK}/*.deb)
message(STATUS "made: ${made}")
