# The notices of the libraries linked into the program, THIRD-PARTY-NOTICES,
# made at configure time from a template of doc/notices/ and the build
# machine's own files, so that each build quotes the licence texts of the
# packages it links, at the versions installed.
#
# The template is the text as shipped, but that each licence text in it is a
# line of its own that names where the text comes from:
#
#   @file PATH@          the file PATH whole (/usr/share/common-licenses/...)
#   @copyright LIBRARY@  the Debian copyright file, whole, of the package that
#                        holds LIBRARY (libc.a, libmingw32.a) as the compiler
#                        links it: dpkg -S of its real path, then that
#                        package's /usr/share/doc/PACKAGE/copyright
#   @exception LIBRARY@  from that copyright file of GCC's, the GCC Runtime
#                        Library Exception: from its title through the
#                        paragraph of its last section, 2
#   @sanitizer LIBRARY@  from that copyright file of GCC's, the libsanitizer
#                        libraries' terms: its part that opens with their
#                        name, up to the next, two empty lines on
#
# Each such line becomes "(FILE)", an empty line and the text, FILE being the
# file that the text was read from. The test notices_name_the_linked_libraries
# holds the result to the linker's map of the program and to these same files.
#
# Where a library's package or file cannot be found (a system without dpkg,
# a library that no package holds), configure warns and the text names what
# it lacks in that text's place: the program still builds, and the notices
# test fails on such notices, as they are not whole.
#
# Every file read is a configure dependency: when one of them or the template
# changes, the build configures again and makes the notices anew. The output
# is written only when its text changes.

function(vector_demo_notices template output compiler)
    file(READ "${template}" rest)
    set(text "")
    set(read "${template}")
    while(TRUE)
        string(FIND "${rest}" "\n@" at)
        if(at EQUAL -1)
            break()
        endif()
        math(EXPR at "${at} + 1")
        string(SUBSTRING "${rest}" 0 ${at} before)
        string(APPEND text "${before}")
        string(SUBSTRING "${rest}" ${at} -1 rest)
        string(REGEX MATCH "^[^\n]*\n?" line "${rest}")
        string(LENGTH "${line}" end)
        string(SUBSTRING "${rest}" ${end} -1 rest)
        string(REGEX REPLACE "\n$" "" line "${line}")
        if(NOT line MATCHES "^@(file|copyright|exception|sanitizer) ([^ @]+)@$")
            message(FATAL_ERROR "vector_demo: ${template}: the line ${line} names no licence text "
                "(@file PATH@, @copyright LIBRARY@, @exception LIBRARY@ or @sanitizer LIBRARY@)")
        endif()
        set(kind ${CMAKE_MATCH_1})
        set(name ${CMAKE_MATCH_2})
        set(source "")
        set(lacking "")
        if(kind STREQUAL "file")
            set(source "${name}")
        else()
            execute_process(COMMAND ${compiler} -print-file-name=${name}
                OUTPUT_VARIABLE library OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            if(NOT IS_ABSOLUTE "${library}")
                set(lacking "${compiler} does not find ${name}")
            else()
                file(REAL_PATH "${library}" library)
                list(APPEND read "${library}")
                execute_process(COMMAND dpkg -S "${library}"
                    OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_VARIABLE said)
                if(owner MATCHES "^([a-z0-9][a-z0-9+.-]*)[:,]")
                    set(source "/usr/share/doc/${CMAKE_MATCH_1}/copyright")
                else()
                    set(lacking "dpkg -S finds no Debian package that holds ${library} (${failed})")
                endif()
            endif()
        endif()
        if(NOT lacking AND NOT EXISTS "${source}")
            set(lacking "${source} is not there")
        endif()
        if(lacking)
            message(WARNING "vector_demo: THIRD-PARTY-NOTICES lacks the licence text of "
                "${line}: ${lacking}")
            string(APPEND text "(no licence text here: ${lacking})\n")
            continue()
        endif()
        file(READ "${source}" quoted)
        list(APPEND read "${source}")
        if(kind STREQUAL "exception")
            string(FIND "\n${quoted}" "\nGCC RUNTIME LIBRARY EXCEPTION\n" start)
            set(last "\n2. No Weakening of GCC Copyleft.\n")
            if(NOT start EQUAL -1)
                string(SUBSTRING "${quoted}" ${start} -1 quoted)
                string(FIND "${quoted}" "${last}" at)
            endif()
            if(start EQUAL -1 OR at EQUAL -1)
                message(FATAL_ERROR "vector_demo: ${source} holds no GCC Runtime Library Exception")
            endif()
            string(LENGTH "${last}" length)
            math(EXPR at "${at} + ${length}")
            string(SUBSTRING "${quoted}" ${at} -1 after)
            string(SUBSTRING "${quoted}" 0 ${at} quoted)
            # The empty lines, then the section's paragraph.
            string(REGEX MATCH "^([ \t]*\n)*([^\n]*[^ \t\n][^\n]*\n)*" paragraph "${after}")
            string(APPEND quoted "${paragraph}")
        elseif(kind STREQUAL "sanitizer")
            string(FIND "\n\n\n${quoted}" "\n\n\nThe libsanitizer libraries " start)
            if(start EQUAL -1)
                message(FATAL_ERROR "vector_demo: ${source} holds no terms of the libsanitizer libraries")
            endif()
            string(SUBSTRING "${quoted}" ${start} -1 quoted)
            string(FIND "${quoted}" "\n\n\n" end)
            string(SUBSTRING "${quoted}" 0 ${end} quoted)
            if(quoted MATCHES "^(.*[^\n])\n*$")
                set(quoted "${CMAKE_MATCH_1}\n")
            endif()
        endif()
        string(APPEND text "(${source})\n\n${quoted}")
    endwhile()
    string(APPEND text "${rest}")

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${read})
    set(old "")
    if(EXISTS "${output}")
        file(READ "${output}" old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE "${output}" "${text}")
    endif()
endfunction()
