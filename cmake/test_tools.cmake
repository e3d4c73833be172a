# Tests that need a tool the build itself does not. Such a test is registered
# whether or not its tool is there; where the tool is missing, configure says
# which one and which Debian package has it, and CTest reports the test as
# skipped with that reason, neither leaving it out nor failing it.
#
#   vector_demo_find_tool(<variable> <program> PACKAGE <package>)
#
#     find_program(<variable> <program>); when nothing is found, configure
#     says "vector_demo: <program> not found; the tests that need it are
#     skipped (Debian: <package>)".
#
#   vector_demo_add_test(NAME <name> [NEEDS <variable>...]
#                        COMMAND <command> [<argument>...])
#
#     add_test(NAME <name> COMMAND ...) when every variable of NEEDS holds a
#     tool that vector_demo_find_tool found; otherwise a test of that name that
#     prints which tools are missing and is reported as skipped. Set further
#     properties with set_tests_properties(<name> ...), as for any test.
#
# Either way the test is skipped when its output holds the text of
# VECTOR_DEMO_SKIPPED, so a test that finds out only as it runs that what it
# needs is missing can skip too. A CMake script given
# -DSKIPPED=${VECTOR_DEMO_SKIPPED} does it with
#
#     message(NOTICE "${SKIPPED} <reason>")
#     message(FATAL_ERROR "skipped")
#
# and fails, rather than pass, should the text ever differ.

set(VECTOR_DEMO_SKIPPED "vector_demo: skipped:")

function(vector_demo_find_tool variable program)
    cmake_parse_arguments(PARSE_ARGV 2 tool "" PACKAGE "")
    if(NOT tool_PACKAGE OR tool_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "vector_demo_find_tool(${variable} ${program} PACKAGE <package>)")
    endif()
    find_program(${variable} ${program})
    set(reason "${program} not found (Debian: ${tool_PACKAGE})")
    set_property(GLOBAL PROPERTY vector_demo_tool_${variable} "${reason}")
    if(NOT ${variable})
        message(STATUS "vector_demo: ${program} not found; "
            "the tests that need it are skipped (Debian: ${tool_PACKAGE})")
    endif()
endfunction()

function(vector_demo_add_test)
    cmake_parse_arguments(PARSE_ARGV 0 test "" NAME "NEEDS;COMMAND")
    if(NOT test_NAME OR NOT test_COMMAND OR test_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR
            "vector_demo_add_test(NAME <name> [NEEDS <variable>...] COMMAND <command>...)")
    endif()
    set(missing)
    foreach(variable IN LISTS test_NEEDS)
        get_property(reason GLOBAL PROPERTY vector_demo_tool_${variable})
        if(NOT reason)
            message(FATAL_ERROR "${test_NAME} needs ${variable}, "
                "which no vector_demo_find_tool looked for")
        endif()
        if(NOT ${variable})
            list(APPEND missing "${reason}")
        endif()
    endforeach()
    if(missing)
        list(JOIN missing "; " missing)
        add_test(NAME ${test_NAME}
            COMMAND ${CMAKE_COMMAND} -E echo "${VECTOR_DEMO_SKIPPED} ${missing}")
    else()
        # Each argument as it came, the empty ones and those with a semicolon
        # too, which a plain ${test_COMMAND} would drop or split.
        set(call "add_test(NAME [==[${test_NAME}]==] COMMAND")
        foreach(argument IN LISTS test_COMMAND)
            if(argument MATCHES "]==]")
                message(FATAL_ERROR "${test_NAME}: an argument holds ']==]': ${argument}")
            endif()
            string(APPEND call " [==[${argument}]==]")
        endforeach()
        cmake_language(EVAL CODE "${call})")
    endif()
    set_tests_properties(${test_NAME} PROPERTIES SKIP_REGULAR_EXPRESSION "${VECTOR_DEMO_SKIPPED}")
endfunction()
