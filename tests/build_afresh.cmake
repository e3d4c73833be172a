# Configures and builds the program afresh in BINARY_DIR, emptied first, with
# the C++ compiler COMPILER and the cache settings OPTIONS (a list of -D
# arguments), as a user's first build does, and checks what that gave:
#
# - SAYS, when given: configure printed this line;
# - LINKED static: the program names no dynamic loader (no INTERP header); a
#   toolchain that cannot link statically skips the test, printing SKIPPED
#   and the reason. LINKED shared: the program names one;
# - LINKED_WITH, when given: the program's link (the call of COMPILER with
#   `-o vector_demo`) had this argument, as COMPILER wrote its calls to
#   LINK_LOG, one a line (tests/gc_sections_linker.sh.in);
# - the program, run through EMULATOR (its words joined by |) when given,
#   writes the report FIXTURE with status 0 and no error
#   (writes_the_report.cmake);
# - NO_TESTS: CTest (CTEST), run as the default test preset runs it, finds no
#   tests in the build and fails, saying so.
#
#   cmake -DSOURCE_DIR=<dir> -DBINARY_DIR=<dir> -DGENERATOR=<name>
#         -DMAKE_PROGRAM=<path> -DCOMPILER=<path> -DWERROR=<bool>
#         "-DOPTIONS=<-Dname=value;...>" [-DSAYS=<line>]
#         [-DLINKED=static|shared -DREADELF=<path> -DSKIPPED=<text>]
#         [-DLINKED_WITH=<argument> -DLINK_LOG=<file>]
#         [-DNO_TESTS=ON -DCTEST=<path>] -DFIXTURE=<file>
#         [-DSYSTEM_NAME=<name> -DSYSTEM_PROCESSOR=<name> -DEMULATOR=<words>]
#         -P build_afresh.cmake
#
# SYSTEM_NAME and SYSTEM_PROCESSOR make it a cross-build for that system.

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

# Whether configure printed LINE, as a line of its own.
function(said line result)
    string(FIND "\n${configured}" "\n${line}\n" at)
    if(at EQUAL -1)
        set(${result} OFF PARENT_SCOPE)
    else()
        set(${result} ON PARENT_SCOPE)
    endif()
endfunction()

set(cross)
if(DEFINED SYSTEM_NAME)
    set(cross -DCMAKE_SYSTEM_NAME=${SYSTEM_NAME} -DCMAKE_SYSTEM_PROCESSOR=${SYSTEM_PROCESSOR})
endif()
string(REPLACE "|" ";" emulator "${EMULATOR}")

file(REMOVE_RECURSE "${BINARY_DIR}")
if(DEFINED LINK_LOG)
    file(REMOVE "${LINK_LOG}")
endif()
run_step(configured ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
    -DCMAKE_CXX_COMPILER=${COMPILER}
    -DCMAKE_BUILD_TYPE=Release
    -DVECTOR_DEMO_WERROR=${WERROR}
    ${cross}
    ${OPTIONS})
if(DEFINED SAYS)
    said("${SAYS}" found)
    if(NOT found)
        message(FATAL_ERROR "configure did not say '${SAYS}':\n${configured}")
    endif()
endif()
if(LINKED STREQUAL "static")
    said("${fallback_line}" found)
    if(found)
        message(NOTICE "${SKIPPED} this toolchain cannot link statically "
            "(Debian: libc6-dev, and the libstdc++-N-dev of g++ N)")
        message(FATAL_ERROR "skipped")
    endif()
endif()

run_step(built ${CMAKE_COMMAND} --build ${BINARY_DIR})
set(program ${BINARY_DIR}/vector_demo)

# A dynamically linked program names the dynamic loader that starts it.
if(DEFINED LINKED)
    run_step(headers ${READELF} --program-headers --wide ${program})
    if(headers MATCHES "\n +INTERP ")
        set(linked shared)
    else()
        set(linked static)
    endif()
    if(NOT linked STREQUAL LINKED)
        message(FATAL_ERROR "${program} is not linked ${LINKED}:\n${headers}")
    endif()
endif()

if(DEFINED LINKED_WITH)
    file(STRINGS ${LINK_LOG} links REGEX "(^| )-o ([^ ]*/)?vector_demo( |$)")
    list(LENGTH links count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "not one link of the program in ${LINK_LOG}, but ${count}:\n${links}")
    endif()
    separate_arguments(arguments UNIX_COMMAND "${links}")
    if(NOT LINKED_WITH IN_LIST arguments)
        message(FATAL_ERROR "the program was linked without ${LINKED_WITH}:\n${links}")
    endif()
endif()

set(command ${emulator} ${program})
execute_process(
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${command}" -DEXPECTED=${FIXTURE}
        -DOUTPUT=${BINARY_DIR}/report.cp866 -P ${CMAKE_CURRENT_LIST_DIR}/writes_the_report.cmake
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${program} did not write the report")
endif()

if(NO_TESTS)
    # The default test preset, which the README's test command runs, is the
    # one that fails when it finds no tests.
    file(READ ${SOURCE_DIR}/CMakePresets.json presets)
    string(JSON last LENGTH "${presets}" testPresets)
    math(EXPR last "${last} - 1")
    set(action "")
    foreach(index RANGE ${last})
        string(JSON name GET "${presets}" testPresets ${index} name)
        if(name STREQUAL "default")
            string(JSON action ERROR_VARIABLE none
                GET "${presets}" testPresets ${index} execution noTestsAction)
        endif()
    endforeach()
    if(NOT action STREQUAL "error")
        message(FATAL_ERROR "the default test preset's noTestsAction is '${action}', not 'error'")
    endif()
    execute_process(COMMAND ${CTEST} --test-dir ${BINARY_DIR} --no-tests=error
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE tested
        ERROR_VARIABLE tested
        RESULT_VARIABLE status
        TIMEOUT 60)
    if(status STREQUAL "0" OR NOT tested MATCHES "No tests were found")
        message(FATAL_ERROR "CTest ended with '${status}', not failing for want of tests:\n${tested}")
    endif()
endif()
