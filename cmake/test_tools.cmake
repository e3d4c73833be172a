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
#     prints which tools are missing and is reported as skipped. The tools
#     are looked for again each time the test runs, so one removed after
#     configure skips the test too, with the same reason; the command then
#     runs in the test's process, as it would on its own. Set further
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

# The shell script that a test with tools runs first: SKIPPED, then each tool's
# path and the reason to give when it is missing, then --, then the command.
set(_vector_demo_look_for_tools [[
skipped=$1 missing=
shift
while [ "$1" != -- ]; do
    [ -f "$1" ] && [ -x "$1" ] || missing="${missing:+$missing; }$2"
    shift 2
done
shift
if [ -n "$missing" ]; then
    printf '%s %s\n' "$skipped" "$missing"
    exit 0
fi
exec "$@"]])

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
        set(named_program OFF)
        if(test_NEEDS)
            # The tools are looked for again as the test runs: one removed
            # since configure skips the test with the same reason. A shell
            # looks, then becomes the test's command. A target's program,
            # which CTest would otherwise find and run under the target's
            # emulator, is named here, after the emulator.
            string(APPEND call " sh -c [==[${_vector_demo_look_for_tools}]==] sh"
                " [==[${VECTOR_DEMO_SKIPPED}]==]")
            foreach(variable IN LISTS test_NEEDS)
                get_property(reason GLOBAL PROPERTY vector_demo_tool_${variable})
                string(APPEND call " [==[${${variable}}]==] [==[${reason}]==]")
            endforeach()
            string(APPEND call " --")
            list(GET test_COMMAND 0 program)
            if(TARGET "${program}")
                get_target_property(type ${program} TYPE)
                if(type STREQUAL "EXECUTABLE")
                    get_target_property(emulator ${program} CROSSCOMPILING_EMULATOR)
                    if(emulator)
                        foreach(word IN LISTS emulator)
                            string(APPEND call " [==[${word}]==]")
                        endforeach()
                    endif()
                    string(APPEND call " [==[$<TARGET_FILE:${program}>]==]")
                    set(named_program ON)
                endif()
            endif()
        endif()
        foreach(argument IN LISTS test_COMMAND)
            if(named_program)
                set(named_program OFF)
                continue()
            endif()
            if(argument MATCHES "]==]")
                message(FATAL_ERROR "${test_NAME}: an argument holds ']==]': ${argument}")
            endif()
            string(APPEND call " [==[${argument}]==]")
        endforeach()
        cmake_language(EVAL CODE "${call})")
    endif()
    set_tests_properties(${test_NAME} PROPERTIES SKIP_REGULAR_EXPRESSION "${VECTOR_DEMO_SKIPPED}")
endfunction()
