# The check that a program writes the report: COMMAND, with standard input
# from the null device, writes the report EXPECTED byte for byte to OUTPUT,
# writes nothing on standard error and ends with status 0 within TIMEOUT
# seconds (30 unless given). Every test and check that runs a built, installed
# or unpacked program for its report calls this one; on failure it says what
# differed: the status, the errors, the first byte that is not the report's.
#
#   cmake "-DCOMMAND=<word;...>" -DEXPECTED=<report.cp866> -DOUTPUT=<file>
#         [-DLINE_ENDS=CRLF] [-DREDIRECTED=ON] [-DTIMEOUT=<seconds>]
#         -P writes_the_report.cmake
#
# EXPECTED is the 282-byte report fixture; a fixture of another size fails,
# as a report held against nothing proves nothing. LINE_ENDS=CRLF expects it
# with each line feed as carriage return, line feed: the Windows runtime
# writes text-mode line ends. OUTPUT keeps what the program wrote, for a look
# after a failure. With REDIRECTED, COMMAND itself sends the program's report
# to OUTPUT (a terminal's `script` does) and its own standard output is
# dropped. COMMAND is a CMake list, its words joined by semicolons: none of
# them empty or holding one. (CMake 3.25 reads options such as -i or -D even
# after `--`, so the words cannot follow on its command line.)

cmake_minimum_required(VERSION 3.25)

foreach(name IN ITEMS EXPECTED OUTPUT COMMAND)
    if("${${name}}" STREQUAL "")
        message(FATAL_ERROR "writes_the_report.cmake: no ${name} given")
    endif()
endforeach()
if(NOT DEFINED TIMEOUT)
    set(TIMEOUT 30)
endif()

list(JOIN COMMAND " " shown)

# The bytes as two hexadecimal digits each followed by a space, so that a
# pattern of whole bytes cannot match across a byte boundary.
function(read_bytes file result)
    file(READ ${file} hex HEX)
    string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
    set(${result} "${bytes}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS ${EXPECTED})
    message(FATAL_ERROR "the report fixture ${EXPECTED} is missing")
endif()
file(SIZE ${EXPECTED} size)
if(NOT size EQUAL 282)
    message(FATAL_ERROR "the report fixture ${EXPECTED} is ${size} bytes, not the 282-byte report")
endif()
read_bytes(${EXPECTED} expected)
set(line_ends "")
if(LINE_ENDS STREQUAL "CRLF")
    string(REPLACE "0a " "0d 0a " expected "${expected}")
    set(line_ends " with CR LF line ends")
elseif(DEFINED LINE_ENDS)
    message(FATAL_ERROR "writes_the_report.cmake: LINE_ENDS is '${LINE_ENDS}', not CRLF")
endif()

file(REMOVE ${OUTPUT})
if(REDIRECTED)
    set(output_to OUTPUT_QUIET)
else()
    set(output_to OUTPUT_FILE ${OUTPUT})
endif()
execute_process(COMMAND ${COMMAND}
    INPUT_FILE /dev/null
    ${output_to}
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    TIMEOUT ${TIMEOUT})

if(NOT status STREQUAL "0")
    message(FATAL_ERROR "'${shown}' ended with '${status}', not 0; its errors:\n${errors}")
endif()
if(NOT errors STREQUAL "")
    message(FATAL_ERROR "'${shown}' wrote errors:\n${errors}")
endif()
if(NOT EXISTS ${OUTPUT})
    message(FATAL_ERROR "'${shown}' wrote no report to ${OUTPUT}")
endif()

read_bytes(${OUTPUT} written)
if(NOT written STREQUAL expected)
    # The first byte that differs, counted from 0, and the line it is on.
    string(LENGTH "${expected}" expected_length)
    string(LENGTH "${written}" written_length)
    math(EXPR expected_size "${expected_length} / 3")
    math(EXPR written_size "${written_length} / 3")
    set(at 0)
    set(line 1)
    while(at LESS expected_size AND at LESS written_size)
        math(EXPR offset "${at} * 3")
        string(SUBSTRING "${expected}" ${offset} 2 want)
        string(SUBSTRING "${written}" ${offset} 2 got)
        if(NOT want STREQUAL got)
            break()
        endif()
        if(want STREQUAL "0a")
            math(EXPR line "${line} + 1")
        endif()
        math(EXPR at "${at} + 1")
    endwhile()
    set(want "the end")
    set(got "the end")
    math(EXPR offset "${at} * 3")
    if(at LESS expected_size)
        string(SUBSTRING "${expected}" ${offset} 2 want)
        set(want "0x${want}")
    endif()
    if(at LESS written_size)
        string(SUBSTRING "${written}" ${offset} 2 got)
        set(got "0x${got}")
    endif()
    message(FATAL_ERROR "'${shown}' did not write the report ${EXPECTED}${line_ends}:"
        " its ${written_size} bytes differ from the report's"
        " ${expected_size} first at byte ${at}, on line ${line}: ${got}, not ${want}\n"
        "expected: ${expected}\n"
        "written:  ${written}")
endif()
