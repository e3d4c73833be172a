# Runs the Windows program under EMULATOR with standard input from the null
# device, its report going to OUTPUT, and holds the report against FIXTURE
# byte for byte (writes_the_report.cmake). The Windows runtime writes
# text-mode line ends, so the report expected is the fixture with each line
# feed as carriage return, line feed.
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

set(redirected OFF)
if(TERMINAL)
    # One shell command line for `script`, every word quoted for the shell.
    set(command_line "exec")
    foreach(word IN LISTS EMULATOR ITEMS ${PROGRAM})
        string(APPEND command_line " '${word}'")
    endforeach()
    string(APPEND command_line " </dev/null >'${OUTPUT}'")
    set(command ${TERMINAL} --quiet --return --command "${command_line}" /dev/null)
    set(redirected ON)  # what the terminal showed is not the report
elseif(LATE_BYTE)
    # The writer marks the byte sent just before it sends it; the reader's side
    # looks for the mark as soon as the program has ended.
    set(sent ${OUTPUT}.sent)
    file(REMOVE ${sent})
    # (No semicolons: the command is a CMake list.)
    set(command sh -c [=[
        late=$1 sent=$2
        shift 2
        {
            sleep "$late"
            : >"$sent"
            printf x
        } | {
            "$@"
            status=$?
            [ -e "$sent" ] || echo "it ended before the byte of standard input came" >&2
            exit $status
        }]=] sh ${LATE_BYTE} ${sent} ${EMULATOR} ${PROGRAM})
else()
    set(command ${EMULATOR} ${PROGRAM})
endif()

execute_process(
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${command}" -DEXPECTED=${FIXTURE} -DOUTPUT=${OUTPUT}
        -DLINE_ENDS=CRLF -DREDIRECTED=${redirected}
        -P ${CMAKE_CURRENT_LIST_DIR}/../writes_the_report.cmake
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the program under Wine did not write the report")
endif()
