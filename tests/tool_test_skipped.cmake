# The convention for tests that need a tool (cmake/test_tools.cmake, MODULE),
# in a small project of its own configured in WORK and run by CTEST: a tool
# that is missing is named at configure with its Debian package, and the test
# that needs it is reported as skipped, with the reason in its output, neither
# left out nor failed; a tool removed after configure is named so by the next
# configure, and its test skipped the same way; a test whose tools are all
# there runs, a target's program under the target's emulator, with each of its
# arguments as given, an empty one and one with a semicolon among them.
#
#   cmake -DMODULE=<file> -DWORK=<dir> -DGENERATOR=<name> -DMAKE_PROGRAM=<path>
#         -DCTEST=<path> -P tool_test_skipped.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
# A tool that the first configure finds and that is removed before the second.
set(removed_tool ${WORK}/tools/vector_demo-removed-tool)
file(WRITE ${removed_tool} "#!/bin/sh\n")
file(CHMOD ${removed_tool} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE ${WORK}/source/CMakeLists.txt [[
cmake_minimum_required(VERSION 3.25)
project(tool_tests NONE)
include(${MODULE})
enable_testing()
vector_demo_find_tool(MISSING_TOOL vector_demo-no-such-tool PACKAGE no-such-package)
vector_demo_find_tool(PRESENT_TOOL cmake PACKAGE cmake)
vector_demo_find_tool(REMOVED_TOOL vector_demo-removed-tool PACKAGE removed-package)
vector_demo_add_test(NAME needs_a_removed_tool NEEDS PRESENT_TOOL REMOVED_TOOL
    COMMAND ${REMOVED_TOOL})
vector_demo_add_test(NAME needs_a_missing_tool NEEDS PRESENT_TOOL MISSING_TOOL
    COMMAND ${PRESENT_TOOL} -E false)
# A program that its emulator, which names it, stands in for.
add_executable(emulated_program IMPORTED)
set_target_properties(emulated_program PROPERTIES IMPORTED_LOCATION ${PRESENT_TOOL}
    CROSSCOMPILING_EMULATOR "${PRESENT_TOOL};-E;echo;emulated:")
vector_demo_add_test(NAME needs_a_present_tool NEEDS PRESENT_TOOL
    COMMAND emulated_program "" "a;b" end)
set_tests_properties(needs_a_present_tool PROPERTIES
    PASS_REGULAR_EXPRESSION "^emulated: [^ ]+/cmake  a[^ ]b end\n$")
]])

# Runs one step, its standard output and errors into the variable OUTPUT,
# its status into STATUS.
function(run output status)
    execute_process(COMMAND ${ARGN}
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE said
        ERROR_VARIABLE said
        RESULT_VARIABLE result
        TIMEOUT 60)
    set(${output} "${said}" PARENT_SCOPE)
    set(${status} "${result}" PARENT_SCOPE)
endfunction()

set(configure ${CMAKE_COMMAND} -S ${WORK}/source -G ${GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DMODULE=${MODULE} -DCMAKE_PROGRAM_PATH=${WORK}/tools)
# configure_says(<line>...): configure in WORK/build ends with status 0, each
# line among what it said.
function(configure_says)
    run(configured status ${configure} -B ${WORK}/build)
    # By index: each line holds a semicolon, which a list would split at.
    math(EXPR last "${ARGC} - 1")
    foreach(index RANGE ${last})
        set(line "${ARGV${index}}")
        string(FIND "${configured}" "-- ${line}\n" at)
        if(NOT status STREQUAL "0" OR at EQUAL -1)
            message(FATAL_ERROR "configure ended with '${status}', without saying\n${line}\n${configured}")
        endif()
    endforeach()
    set(configured "${configured}" PARENT_SCOPE)
endfunction()
set(said "the tests that need it are skipped")
configure_says("vector_demo: vector_demo-no-such-tool not found; ${said} (Debian: no-such-package)")
string(FIND "${configured}" "vector_demo: vector_demo-removed-tool not found" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "configure did not find ${removed_tool}:\n${configured}")
endif()
file(REMOVE ${removed_tool})
configure_says("vector_demo: vector_demo-no-such-tool not found; ${said} (Debian: no-such-package)"
    "vector_demo: vector_demo-removed-tool not found; ${said} (Debian: removed-package)")

run(tested status ${CTEST} --test-dir ${WORK}/build --verbose)
foreach(expected IN ITEMS
        "needs_a_missing_tool \\.+\\*+Skipped"
        "vector_demo: skipped: vector_demo-no-such-tool not found \\(Debian: no-such-package\\)"
        "needs_a_removed_tool \\.+\\*+Skipped"
        "vector_demo: skipped: vector_demo-removed-tool not found \\(Debian: removed-package\\)"
        "needs_a_present_tool \\.+ +Passed"
        "100% tests passed, 0 tests failed out of 3")
    if(NOT tested MATCHES "${expected}")
        message(FATAL_ERROR "CTest ended with '${status}', its output not matching "
            "'${expected}':\n${tested}")
    endif()
endforeach()
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "CTest ended with '${status}':\n${tested}")
endif()

file(REMOVE_RECURSE "${WORK}")
