# Runs the Windows program under EMULATOR with standard input from the null
# device, its report going to OUTPUT, and holds the report against FIXTURE
# byte for byte. The Windows runtime writes text-mode line ends, so the report
# expected is the fixture with each line feed as carriage return, line feed.
#
# With TERMINAL, the path of util-linux's `script`, the program runs at a
# terminal of its own, as from an interactive shell with `<nul`: Wine then
# gives it a console on that terminal, where a wait that reads the console
# instead of standard input would wait for a key that never comes.
#
# With LATE_BYTE, a number of seconds, standard input is a pipe whose one byte
# comes that long after the start: the program must wait for it, ending only
# once it has been sent.
#
#   cmake -DEMULATOR=<command;...> -DPROGRAM=<exe> -DFIXTURE=<file> -DOUTPUT=<file>
#         [-DTERMINAL=<script> | -DLATE_BYTE=<seconds>] -P run_report.cmake

cmake_minimum_required(VERSION 3.25)

if(TERMINAL)
    # One shell command line for `script`, every word quoted for the shell.
    set(command_line "exec")
    foreach(word IN LISTS EMULATOR ITEMS ${PROGRAM})
        string(APPEND command_line " '${word}'")
    endforeach()
    string(APPEND command_line " </dev/null >'${OUTPUT}'")
    set(command ${TERMINAL} --quiet --return --command "${command_line}" /dev/null)
    set(output_to OUTPUT_VARIABLE terminal_output)  # what the terminal showed
elseif(LATE_BYTE)
    # The writer marks the byte sent just before it sends it; the reader's side
    # looks for the mark as soon as the program has ended.
    set(sent ${OUTPUT}.sent)
    file(REMOVE ${sent})
    # (No semicolons: the command is a CMake list.)
    set(command sh -c [=[
        late=$1 sent=$2 output=$3
        shift 3
        {
            sleep "$late"
            : >"$sent"
            printf x
        } | {
            "$@" >"$output"
            status=$?
            [ -e "$sent" ] || echo "it ended before the byte of standard input came" >&2
            exit $status
        }]=] sh ${LATE_BYTE} ${sent} ${OUTPUT} ${EMULATOR} ${PROGRAM})
    set(output_to OUTPUT_QUIET)
else()
    set(command ${EMULATOR} ${PROGRAM})
    set(output_to OUTPUT_FILE ${OUTPUT})
endif()

file(REMOVE ${OUTPUT})
execute_process(
    COMMAND ${command}
    INPUT_FILE /dev/null
    ${output_to}
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    TIMEOUT 30)

if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the program ended with '${status}', not 0; its errors:\n${errors}")
endif()
if(NOT errors STREQUAL "")
    message(FATAL_ERROR "the program wrote errors:\n${errors}")
endif()

# The bytes as two hexadecimal digits each followed by a space, so that a
# pattern of whole bytes cannot match across a byte boundary.
function(read_bytes file result)
    file(READ ${file} hex HEX)
    string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
    set(${result} "${bytes}" PARENT_SCOPE)
endfunction()

read_bytes(${FIXTURE} fixture)
string(LENGTH "${fixture}" fixture_length)
if(NOT fixture_length EQUAL 846)  # 282 bytes of three characters
    message(FATAL_ERROR "the fixture ${FIXTURE} is not the 282-byte report")
endif()
string(REPLACE "0a " "0d 0a " expected "${fixture}")

read_bytes(${OUTPUT} report)
if(NOT report STREQUAL expected)
    message(FATAL_ERROR "the report differs from the fixture with CR LF line ends\n"
        "expected: ${expected}\n"
        "written:  ${report}")
endif()
