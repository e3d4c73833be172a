# Runs the Windows program under EMULATOR in Wine's console at a terminal and
# reads the screen as a person would see it: tmux gives the program a terminal
# of a fixed size in a session of its own, with no standard input but the
# terminal, and capture-pane shows the terminal's text with every escape
# sequence already carried out (Wine's console writes cursor moves in place of
# some spaces). The screen must show the eleven lines of FIXTURE, the report
# in UTF-8, before any key is pressed; the program must then still be waiting,
# and one key must end it with status 0.
#
# With CODE_PAGE, cmd first sets the console's output code page with chcp and
# then starts the program in the same console.
#
# LOCALE is the one EMULATOR sets: Wine's console writes UTF-8 at a terminal
# only when that locale is installed, so a missing one fails at once.
#
#   cmake -DTMUX=<tmux> -DEMULATOR=<command;...> -DLOCALE=<name> -DPROGRAM=<exe>
#         -DFIXTURE=<report.utf8> -DWORK=<path prefix> [-DCODE_PAGE=<n>]
#         -P run_console.cmake

cmake_minimum_required(VERSION 3.25)

# locale -a names a locale's codeset in lower case without its hyphen.
string(REGEX REPLACE "\\.UTF-8$" ".utf8" installed_name "${LOCALE}")
execute_process(COMMAND locale -a OUTPUT_VARIABLE locales TIMEOUT 30)
string(REGEX MATCH "(^|\n)${installed_name}\n" installed "${locales}")
if(NOT installed)
    message(FATAL_ERROR "the locale ${LOCALE} is not installed, so Wine's console cannot write "
        "UTF-8 at a terminal; generate it (Debian: enable it in /etc/locale.gen, run locale-gen)")
endif()

# Lines indented, so that CMake prints them as they are, without wrapping.
function(indented text result)
    string(REPLACE "\n" "\n    " text "    ${text}")
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

# The screen's text as it reads: no blanks at the end of a line, no empty lines
# before or after the text.
function(visible_text text result)
    string(REGEX REPLACE " +\n" "\n" text "${text}\n")
    string(REGEX REPLACE "^\n+" "" text "${text}")
    string(REGEX REPLACE "\n+$" "" text "${text}")
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${FIXTURE} fixture)
string(LENGTH "${fixture}" fixture_length)
if(NOT fixture_length EQUAL 439)  # 282 characters, 157 of them Cyrillic in two bytes
    message(FATAL_ERROR "the fixture ${FIXTURE} is not the report in UTF-8")
endif()
visible_text("${fixture}" expected)

# The command for the terminal: one shell command line, every word quoted for
# the shell. Nothing is left behind: `timeout` ends the program if no key
# does, staying in the terminal's foreground process group, where a program
# may read the terminal; the session ends with the program.
set(words timeout --foreground --kill-after=5 60 ${EMULATOR})
if(CODE_PAGE)
    # cmd takes the program by its Windows path; Wine's drive Z: is the root.
    # Each word of cmd's command goes as a word of its own: Wine joins them
    # into cmd's command line and puts a word that holds a space, such as the
    # path of a checkout in a folder with spaces, in double quotes, which cmd
    # reads. A double quote inside a word Wine would escape with a backslash,
    # which cmd does not read.
    string(REPLACE "/" "\\" windows_path "Z:${PROGRAM}")
    list(APPEND words cmd /c chcp ${CODE_PAGE} >nul & ${windows_path})
else()
    list(APPEND words ${PROGRAM})
endif()
set(status_file ${WORK}.status)
set(command_line "")
foreach(word IN LISTS words)
    string(APPEND command_line "'${word}' ")
endforeach()
string(APPEND command_line "\necho $? >'${status_file}'")

# A server of its own, no configuration read. Its socket goes in a short
# folder of its own under /tmp, never in the build folder: a Unix socket's path
# holds at most 107 bytes, which a checkout in a deep folder soon exceeds. The
# folder goes with the server, whichever way the test ends.
execute_process(COMMAND mktemp -d /tmp/vector_demo.XXXXXX
    RESULT_VARIABLE status OUTPUT_VARIABLE socket_folder ERROR_VARIABLE errors
    OUTPUT_STRIP_TRAILING_WHITESPACE TIMEOUT 30)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "cannot make a folder for tmux's socket: ${errors}")
endif()
set(tmux_command ${TMUX} -u -f /dev/null -S ${socket_folder}/tmux)
function(run_tmux)
    execute_process(COMMAND ${tmux_command} ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 30)
    set(tmux_status "${status}" PARENT_SCOPE)
    set(tmux_output "${output}" PARENT_SCOPE)
    set(tmux_errors "${errors}" PARENT_SCOPE)
endfunction()
function(end_tmux)
    run_tmux(kill-server)
    file(REMOVE_RECURSE ${socket_folder})
endfunction()
function(fail)
    end_tmux()
    string(JOIN "" message ${ARGN})
    message(FATAL_ERROR "${message}")
endfunction()
function(read_screen result)
    run_tmux(capture-pane -p -t vector_demo)
    visible_text("${tmux_output}" screen)
    set(${result} "${screen}" PARENT_SCOPE)
endfunction()

# The server is a daemon, not this script's child: CTest, ending a test on its
# time-out, kills the test's processes and not the server. So the server's
# first window watches this script's process (the parent of the shell here)
# and, once it has gone, removes the socket's folder and ends the server, its
# parent, and the program with it. Ended with the server, the watch leaves
# nothing either.
execute_process(COMMAND sh -c "echo $PPID"
    OUTPUT_VARIABLE script_process OUTPUT_STRIP_TRAILING_WHITESPACE)
# A shell script without semicolons, which would split it into CMake's list
# items.
string(CONCAT watch "while kill -0 ${script_process} 2>/dev/null\ndo sleep 0.2\ndone\n"
    "rm -rf '${socket_folder}'\nkill $PPID")
file(REMOVE ${status_file})
run_tmux(new-session -d -s vector_demo -n watch -x 80 -y 24 "${watch}")
if(NOT tmux_status STREQUAL "0")
    fail("tmux cannot start: ${tmux_errors}")
endif()
run_tmux(new-window -t vector_demo -n program "${command_line}")
if(NOT tmux_status STREQUAL "0")
    fail("tmux cannot start the program: ${tmux_errors}")
endif()

# The report, once it is all on the screen.
foreach(attempt RANGE 150)
    read_screen(screen)
    if(screen STREQUAL expected OR EXISTS ${status_file})
        break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.2)
endforeach()
if(NOT screen STREQUAL expected)
    set(why "")
    if(EXISTS ${status_file})
        # Its terminal went with it.
        file(STRINGS ${status_file} status)
        set(why " (the program ended without a key, with status ${status})")
    endif()
    indented("${expected}" expected)
    indented("${screen}" screen)
    fail("the screen does not show the report${why}\n"
        "expected:\n${expected}\nscreen:\n${screen}")
endif()

# Still waiting, a moment later; then one key.
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)
if(EXISTS ${status_file})
    fail("the program ended without a key")
endif()
run_tmux(send-keys -t vector_demo x)
foreach(attempt RANGE 100)
    if(EXISTS ${status_file})
        break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.2)
endforeach()
if(NOT EXISTS ${status_file})
    fail("a key did not end the program")
endif()
file(STRINGS ${status_file} status)
if(NOT status STREQUAL "0")
    fail("the program ended with '${status}', not 0")
endif()
end_tmux()
