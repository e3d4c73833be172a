# Completes the manual page: its version, and its date, the release's time
# (release_time.cmake) as mdoc writes it, "December 5, 2026", in UTC whatever
# the time zone. Without a release time (no git, no history, no
# SOURCE_DATE_EPOCH) the page carries the build's date. The page is rewritten
# only when it changes.
#
# With DEPFILE it also writes there, as a make rule for OUTPUT, the files the
# release time is read from as they are now: the time file of a source
# archive, or git's HEAD, the branch it names and the packed refs, wherever
# git keeps them (a linked work tree keeps its HEAD apart from the refs). A
# build then completes the page again when one of them changes, as a commit
# or a checkout changes them, and when one of them goes, as a loose ref goes
# when git packs it.
#
#   cmake -DTEMPLATE=<page.in> -DOUTPUT=<page> -DSOURCE_DIR=<dir> -DPROJECT_VERSION=<version>
#         [-DDEPFILE=<file>] -P manual_page.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/release_time.cmake)

vector_demo_release_time(time "${SOURCE_DIR}" REASON reason)
if(time STREQUAL "")
    message(STATUS "vector_demo: ${reason}, and no SOURCE_DATE_EPOCH: the manual page carries the build's date")
    string(TIMESTAMP time "%s" UTC)
endif()
set(ENV{SOURCE_DATE_EPOCH} ${time})
string(TIMESTAMP month "%B" UTC)
string(TIMESTAMP day "%d" UTC)
string(TIMESTAMP year "%Y" UTC)
string(REGEX REPLACE "^0" "" day "${day}")  # 5, not 05
set(VECTOR_DEMO_PAGE_DATE "${month} ${day}, ${year}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)

if(DEPFILE)
    set(inputs "")
    if(EXISTS "${SOURCE_DIR}/${VECTOR_DEMO_RELEASE_TIME_FILE}")
        list(APPEND inputs "${SOURCE_DIR}/${VECTOR_DEMO_RELEASE_TIME_FILE}")
    endif()
    vector_demo_find_git(git)
    if(git)
        vector_demo_is_git_top(own_history "${git}" "${SOURCE_DIR}")
    endif()
    if(git AND own_history)
        set(names HEAD packed-refs)
        execute_process(COMMAND "${git}" -C "${SOURCE_DIR}" symbolic-ref -q HEAD
            OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(branch)
            list(APPEND names "${branch}")
        endif()
        foreach(name IN LISTS names)
            execute_process(
                COMMAND "${git}" -C "${SOURCE_DIR}" rev-parse --path-format=absolute --git-path "${name}"
                OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            if(path AND EXISTS "${path}")
                list(APPEND inputs "${path}")
            endif()
        endforeach()
    endif()
    # Make's quoting: a space or a # in a path goes behind a backslash.
    set(rule "")
    foreach(path IN LISTS OUTPUT inputs)
        string(REGEX REPLACE "([ #])" "\\\\\\1" path "${path}")
        if(rule STREQUAL "")
            set(rule "${path}:")
        else()
            string(APPEND rule " ${path}")
        endif()
    endforeach()
    file(WRITE "${DEPFILE}" "${rule}\n")
endif()
