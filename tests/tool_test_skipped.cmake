# The convention for tests that need a tool (cmake/test_tools.cmake, MODULE),
# in a small project of its own configured in WORK and run by CTEST: a tool
# that is missing is named at configure with its Debian package, and the test
# that needs it is reported as skipped, with the reason in its output, neither
# left out nor failed; a tool removed after configure skips its test the same
# way as it runs; a test whose tools are all there runs, with each of its
# arguments as given, an empty one and one with a semicolon among them.
#
#   cmake -DMODULE=<file> -DWORK=<dir> -DGENERATOR=<name> -DMAKE_PROGRAM=<path>
#         -DCTEST=<path> -P tool_test_skipped.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
# A tool that configure finds and that is removed before the tests run.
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
vector_demo_add_test(NAME needs_a_present_tool NEEDS PRESENT_TOOL
    COMMAND ${PRESENT_TOOL} -E echo "" "a;b" end)
set_tests_properties(needs_a_present_tool PROPERTIES PASS_REGULAR_EXPRESSION "^ a[^ ]b end\n$")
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

run(configured status ${CMAKE_COMMAND} -S ${WORK}/source -B ${WORK}/build -G ${GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DMODULE=${MODULE}
    -DCMAKE_PROGRAM_PATH=${WORK}/tools)
string(CONCAT named "-- vector_demo: vector_demo-no-such-tool not found; "
    "the tests that need it are skipped (Debian: no-such-package)\n")
string(FIND "${configured}" "${named}" at)
if(NOT status STREQUAL "0" OR at EQUAL -1)
    message(FATAL_ERROR "configure ended with '${status}', without saying\n${named}:\n${configured}")
endif()

string(FIND "${configured}" "vector_demo: vector_demo-removed-tool not found" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "configure did not find ${removed_tool}:\n${configured}")
endif()
file(REMOVE ${removed_tool})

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
