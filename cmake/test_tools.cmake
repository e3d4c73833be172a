# Tests that need a tool the build itself does not. Such a test is registered
# whether or not its tool is there; where the tool is missing, configure says
# which one and which Debian package has it, and CTest reports the test as
# skipped with that reason, neither leaving it out nor failing it.
#
#   vector_demo_find_tool(<variable> <program> [<find_program option>...]
#                         PACKAGE <package>)
#
#     find_program(<variable> <program> ...), which looks only while the
#     variable holds no path. A path that names no file counts as missing too:
#     a tool removed since configure last ran, or one hidden on purpose with
#     -D<variable>=/nonexistent. Where the tool is missing, configure says
#     "vector_demo: <program> not found; the tests that need it are skipped
#     (Debian: <package>)".
#
#   vector_demo_add_test(NAME <name> [NEEDS <variable>...]
#                        COMMAND <command> [<argument>...])
#
#     add_test(NAME <name> COMMAND <command> <argument>...) when every
#     variable of NEEDS holds a tool that vector_demo_find_tool found; a
#     target's name as the command runs its program, under the target's
#     emulator where it has one, as add_test does; each argument as given,
#     an empty one too. Otherwise a test of that name that prints which tools
#     are missing and is reported as skipped. Set further properties with
#     set_tests_properties(<name> ...), as for any test.
#
# The tools are found at configure, as CMake finds everything: a tool removed
# afterwards fails its test until configure runs again, as every workflow's
# first step does, and names it missing.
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
    if(NOT tool_PACKAGE)
        message(FATAL_ERROR
            "vector_demo_find_tool(${variable} ${program} [<find_program option>...] PACKAGE <package>)")
    endif()
    find_program(${variable} ${program} ${tool_UNPARSED_ARGUMENTS})
    set_property(GLOBAL PROPERTY vector_demo_tool_${variable}
        "${program} not found (Debian: ${tool_PACKAGE})")
    # By value: a variable may be named as one of if()'s words (LESS).
    set(path "${${variable}}")
    set(missing OFF)
    if(NOT path OR NOT EXISTS "${path}")
        set(missing ON)
    endif()
    set_property(GLOBAL PROPERTY vector_demo_tool_${variable}_missing ${missing})
    if(missing)
        message(STATUS "vector_demo: ${program} not found; "
            "the tests that need it are skipped (Debian: ${tool_PACKAGE})")
    endif()
endfunction()

function(vector_demo_add_test)
    cmake_parse_arguments(PARSE_ARGV 0 test "" NAME "NEEDS;COMMAND")
    if(NOT DEFINED test_NAME OR NOT DEFINED test_COMMAND OR DEFINED test_UNPARSED_ARGUMENTS)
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
        get_property(is_missing GLOBAL PROPERTY vector_demo_tool_${variable}_missing)
        if(is_missing)
            list(APPEND missing "${reason}")
        endif()
    endforeach()
    if(missing)
        list(JOIN missing "; " missing)
        add_test(NAME ${test_NAME}
            COMMAND ${CMAKE_COMMAND} -E echo "${VECTOR_DEMO_SKIPPED} ${missing}")
    else()
        # Each argument as it came. An empty one, which the expansion of a
        # list would drop, as a generator expression that yields nothing; one
        # with a semicolon escaped, which the expansion unescapes.
        set(command)
        foreach(argument IN LISTS test_COMMAND)
            if(argument STREQUAL "")
                set(argument "$<1:>")
            endif()
            string(REPLACE ";" "\\;" argument "${argument}")
            list(APPEND command "${argument}")
        endforeach()
        add_test(NAME ${test_NAME} COMMAND ${command})
    endif()
    set_tests_properties(${test_NAME} PROPERTIES SKIP_REGULAR_EXPRESSION "${VECTOR_DEMO_SKIPPED}")
endfunction()
