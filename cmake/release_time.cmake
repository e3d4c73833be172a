# The release's time, in seconds since the epoch: the one time that every
# release file carries (archive entries, the manual page's date, the Debian
# changelog), so that two builds of one commit give the same bytes.
#
#   vector_demo_release_time(<variable> <source-dir>)
#
# It is SOURCE_DATE_EPOCH when that is set; otherwise the time kept in the file
# SOURCE_DATE_EPOCH at the top of the sources, which the source archive
# carries; otherwise the last commit's committer time. It is read each time it
# is asked for, so a new commit or a new SOURCE_DATE_EPOCH counts without a
# new configure. Sources with none of the three (a copy of the files without
# git) get 0, with a warning.

set(VECTOR_DEMO_RELEASE_TIME_FILE SOURCE_DATE_EPOCH)

function(vector_demo_release_time variable source_dir)
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
        set(time "$ENV{SOURCE_DATE_EPOCH}")
        set(origin "SOURCE_DATE_EPOCH")
    elseif(EXISTS "${source_dir}/${VECTOR_DEMO_RELEASE_TIME_FILE}")
        file(STRINGS "${source_dir}/${VECTOR_DEMO_RELEASE_TIME_FILE}" time LIMIT_COUNT 1)
        set(origin "${source_dir}/${VECTOR_DEMO_RELEASE_TIME_FILE}")
    else()
        find_program(VECTOR_DEMO_GIT git)
        set(time "")
        if(VECTOR_DEMO_GIT)
            execute_process(
                COMMAND "${VECTOR_DEMO_GIT}" -C "${source_dir}" log -1 --format=%ct
                OUTPUT_VARIABLE time
                OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET
                RESULT_VARIABLE status)
            if(NOT status EQUAL 0)
                set(time "")
            endif()
        endif()
        if(time STREQUAL "")
            message(WARNING "vector_demo: no SOURCE_DATE_EPOCH, no file ${VECTOR_DEMO_RELEASE_TIME_FILE} "
                "and no git history in ${source_dir}; the release files carry the time 0")
            set(time 0)
        endif()
        set(origin "the last commit")
    endif()
    if(NOT time MATCHES "^[0-9]+$")
        message(FATAL_ERROR "vector_demo: the release time from ${origin} is not a number of seconds: '${time}'")
    endif()
    set(${variable} ${time} PARENT_SCOPE)
endfunction()
