# Runs the Windows program under EMULATOR, standard input from the null
# device, with a standard output that cannot take the report, as OUTPUT_TO
# says: `full`, the full device /dev/full; `closed`, no standard output at
# all; `gone`, a Unix pipe whose reader has gone before the program starts;
# `gone_windows`, a Windows pipe likewise, made and handed to the program by
# STARTER (start_without_reader.cpp). The program must say why in one line on
# standard error, that the report cannot be written for REASON, and end with
# status 1.
#
#   cmake -DEMULATOR=<command;...> -DPROGRAM=<exe> [-DSTARTER=<exe>]
#         -DOUTPUT_TO=full|closed|gone|gone_windows -DREASON=<text>
#         -P run_write_failure.cmake

cmake_minimum_required(VERSION 3.25)

# (No semicolons: the command is a CMake list.)
set(command sh -c [=[
    output_to=$1
    shift
    if [ "$output_to" = full ]
    then
        exec "$@" >/dev/full
    elif [ "$output_to" = closed ]
    then
        exec "$@" >&-
    elif [ "$output_to" = gone ]
    then
        # A FIFO opened for reading and writing first, so that opening it for
        # writing does not wait for a reader, and then that only reader closed.
        folder=$(mktemp -d) || exit 125
        mkfifo "$folder/pipe" && exec 3<>"$folder/pipe" 4>"$folder/pipe" 3<&-
        made=$?
        rm -rf "$folder"
        [ "$made" -eq 0 ] || exit 125
        exec "$@" >&4 4>&-
    elif [ "$output_to" = gone_windows ]
    then
        exec "$@"
    fi
    echo "no such output: $output_to" >&2
    exit 125]=] sh ${OUTPUT_TO} ${EMULATOR})
if(OUTPUT_TO STREQUAL "gone_windows")
    # The starter takes the program by its Windows path; Wine's drive Z: is
    # the root.
    string(REPLACE "/" "\\" windows_path "Z:${PROGRAM}")
    list(APPEND command ${STARTER} ${windows_path})
else()
    list(APPEND command ${PROGRAM})
endif()

execute_process(
    COMMAND ${command}
    INPUT_FILE /dev/null
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    TIMEOUT 90)  # beyond the starter's own minute, so that it says why

# The runtime writes standard error in text mode, with CR LF line ends, which
# CMake may have read as LF already.
string(REPLACE "\r\n" "\n" errors "${errors}")
set(expected "vector_demo: cannot write the report: ${REASON}\n")
if(NOT errors STREQUAL expected OR NOT status STREQUAL "1")
    message(FATAL_ERROR "the program did not fail as expected\n"
        "status:   ${status}, expected 1\n"
        "expected: ${expected}"
        "written:  ${errors}")
endif()
