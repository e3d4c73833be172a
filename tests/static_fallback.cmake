# Configures and builds the program afresh in BINARY_DIR with COMPILER, a C++
# compiler that cannot link statically, and fails unless configure says that
# it links against shared libraries instead, the build succeeds, the program
# is dynamically linked and it writes the report FIXTURE with status 0.
#
#   cmake -DSOURCE_DIR=<dir> -DBINARY_DIR=<dir> -DGENERATOR=<name>
#         -DMAKE_PROGRAM=<path> -DCOMPILER=<path> -DWERROR=<bool>
#         -DREADELF=<path> -DFIXTURE=<file> -P static_fallback.cmake

cmake_minimum_required(VERSION 3.25)

set(fallback_line
    "-- vector_demo: this toolchain cannot link statically; linking against shared libraries")

# Runs one step, failing with its output unless it ends with status 0; its
# standard output goes to the variable named by the first argument.
function(run_step output)
    execute_process(COMMAND ${ARGN}
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE step_output
        ERROR_VARIABLE step_errors
        RESULT_VARIABLE status
        TIMEOUT 180)
    if(NOT status STREQUAL "0")
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "'${command}' ended with '${status}':\n${step_output}${step_errors}")
    endif()
    set(${output} "${step_output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${BINARY_DIR})
run_step(configured ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
    -DCMAKE_CXX_COMPILER=${COMPILER}
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_TESTING=OFF
    -DVECTOR_DEMO_WERROR=${WERROR})
string(FIND "${configured}" "\n${fallback_line}\n" at)
if(at EQUAL -1)
    message(FATAL_ERROR "configure did not say '${fallback_line}':\n${configured}")
endif()

run_step(built ${CMAKE_COMMAND} --build ${BINARY_DIR} --target vector_demo)
set(program ${BINARY_DIR}/vector_demo)

# A dynamically linked program names the dynamic loader that starts it.
run_step(headers ${READELF} --program-headers --wide ${program})
if(NOT headers MATCHES "\n +INTERP ")
    message(FATAL_ERROR "${program} is not dynamically linked:\n${headers}")
endif()

set(report ${BINARY_DIR}/report.cp866)
execute_process(COMMAND ${program}
    INPUT_FILE /dev/null
    OUTPUT_FILE ${report}
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    TIMEOUT 30)
if(NOT status STREQUAL "0" OR NOT errors STREQUAL "")
    message(FATAL_ERROR "${program} ended with '${status}', errors:\n${errors}")
endif()
file(READ ${report} written HEX)
file(READ ${FIXTURE} expected HEX)
if(NOT written STREQUAL expected)
    message(FATAL_ERROR "${program} did not write the report ${FIXTURE}:\n${written}")
endif()
