# The release's time, in seconds since the epoch: the one time that every
# release file carries (archive entries, the manual page's date, the Debian
# changelog), so that two builds of one commit give the same bytes.
#
#   vector_demo_release_time(<variable> <source-dir> [REASON <variable>])
#
# It is SOURCE_DATE_EPOCH when that is set, even to nothing; otherwise the time
# kept in the file
# SOURCE_DATE_EPOCH at the top of the sources, which the source archive
# carries; otherwise the last commit's committer time, read with git. It is
# read each time it is asked for, so a new commit or a new SOURCE_DATE_EPOCH
# counts without a new configure. Where there is none of the three, <variable>
# is empty and REASON's variable says which is missing: the git program, or
# the history. There is never a time 0: the manual page then carries the
# build's date, and no release is packed (release/one_commit.cmake).
#
# A time given, in SOURCE_DATE_EPOCH or in the file, is a plain decimal number
# of seconds: digits only, no sign, space, fraction or leading zero, and no
# later than the end of the year 9999, as GCC takes it; it is written as given
# into the build record, the Debian changelog and the archives, and a shell
# reads 010 as eight. Anything else, SOURCE_DATE_EPOCH set to nothing
# included, which is no time and most likely a time that went missing, stops
# the run with a message that names the value and where it came from.
#
#   vector_demo_find_git(<variable>)
#
# git on the PATH, or <variable>-NOTFOUND.
#
#   vector_demo_is_git_top(<variable> <git> <source-dir> [<error-variable>])
#
# ON when <source-dir> is the top of a git work tree, its own history, and
# OFF otherwise: a folder without git, or one that merely lies in another
# work tree. Where <source-dir> has a .git that git cannot read (a clone of
# another user's, say, which git calls of dubious ownership), <error-variable>
# is what git said, and empty otherwise.

set(VECTOR_DEMO_RELEASE_TIME_FILE SOURCE_DATE_EPOCH)

function(vector_demo_find_git variable)
    # The PATH only, so that a PATH without git means no git, here as in a shell.
    find_program(${variable} git NO_CACHE NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH
        NO_CMAKE_SYSTEM_PATH NO_CMAKE_INSTALL_PREFIX)
    set(${variable} "${${variable}}" PARENT_SCOPE)
endfunction()

function(vector_demo_is_git_top variable git source_dir)
    set(${variable} OFF PARENT_SCOPE)
    execute_process(
        COMMAND "${git}" -C "${source_dir}" rev-parse --show-toplevel
        OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_VARIABLE said ERROR_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status)
    if(ARGC GREATER 3)
        set(error "")
        if(NOT status EQUAL 0 AND EXISTS "${source_dir}/.git")
            string(REGEX REPLACE "\n.*" "" error "${said}")
        endif()
        set(${ARGV3} "${error}" PARENT_SCOPE)
    endif()
    if(status EQUAL 0)
        file(REAL_PATH "${top}" top)
        file(REAL_PATH "${source_dir}" real_source_dir)
        if(top STREQUAL real_source_dir)
            set(${variable} ON PARENT_SCOPE)
        endif()
    endif()
endfunction()

function(vector_demo_release_time variable source_dir)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" REASON "")
    set(reason "")
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(time "$ENV{SOURCE_DATE_EPOCH}")
        set(origin "SOURCE_DATE_EPOCH")
    elseif(EXISTS "${source_dir}/${VECTOR_DEMO_RELEASE_TIME_FILE}")
        file(STRINGS "${source_dir}/${VECTOR_DEMO_RELEASE_TIME_FILE}" time LIMIT_COUNT 1)
        set(origin "${source_dir}/${VECTOR_DEMO_RELEASE_TIME_FILE}")
    else()
        set(time "")
        set(origin "the last commit")
        vector_demo_find_git(git)
        if(NOT git)
            set(reason "git not found (Debian: git), so the last commit's time in ${source_dir} is not read")
        else()
            # The history of these sources, not of a work tree they lie in.
            vector_demo_is_git_top(own_history "${git}" "${source_dir}" git_error)
            set(status 1)
            if(own_history)
                execute_process(
                    COMMAND "${git}" -C "${source_dir}" log -1 --format=%ct
                    OUTPUT_VARIABLE time
                    OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET
                    RESULT_VARIABLE status)
            endif()
            if(NOT git_error STREQUAL "")
                set(time "")
                set(reason "git cannot read the history in ${source_dir} (${git_error})")
            elseif(NOT status EQUAL 0 OR time STREQUAL "")
                set(time "")
                set(reason "no git history in ${source_dir}")
            endif()
        endif()
    endif()
    if(NOT origin STREQUAL "the last commit")
        string(LENGTH "${time}" digits)
        if(NOT time MATCHES "^(0|[1-9][0-9]*)$" OR digits GREATER 12
                OR (digits EQUAL 12 AND time STRGREATER "253402300799"))
            message(FATAL_ERROR "vector_demo: the release time from ${origin} is '${time}', "
                "not a plain decimal number of seconds since 1970-01-01 00:00 UTC (such as 1796436000: "
                "digits only, no sign, space, fraction or leading zero, at most 253402300799). "
                "Give the time so, or unset SOURCE_DATE_EPOCH to take the last commit's.")
        endif()
    endif()
    set(${variable} "${time}" PARENT_SCOPE)
    if(arg_REASON)
        set(${arg_REASON} "${reason}" PARENT_SCOPE)
    endif()
endfunction()
