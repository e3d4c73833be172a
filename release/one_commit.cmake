# A release is made from one commit: every package run checks, before it
# installs or writes anything, that the sources it packs are a commit.
#
#   vector_demo_check_one_commit(<source-dir>)
#
# The sources are a commit when they are
# - a git work tree that is its HEAD: no tracked file changed, staged or not,
#   and no untracked file that git does not ignore; or
# - an unpacked source archive: no .git, and the file SOURCE_DATE_EPOCH with
#   the release's time, which the archive carries (release_packages.cmake).
# Anything else stops the run with a message that names the difference and
# says what to do; so do a missing git, which cannot tell, and sources with no
# release time (no git history, no time file, no SOURCE_DATE_EPOCH).
#
# The environment variable VECTOR_DEMO_PACK_WORK_TREE=1 packs the work tree as
# it is, edits included, at the build's time when there is no release time:
# that is for the test suite's own packing test, in a developer's tree with
# edits, and never for a release.
#
#   vector_demo_packing_time(<variable> <source-dir>)
#
# The time of every file that a package run makes: the release's time
# (release_time.cmake). A commit always has one; a work tree packed as it is
# may have none, and takes the build's time. Without either it stops the run.
#
# Run as a script, it checks SOURCE_DIR and prints that time, for the Debian
# packages' run (release/debs):
#
#   cmake -DSOURCE_DIR=<dir> -P one_commit.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/release_time.cmake)

function(vector_demo_packing_time variable source_dir)
    vector_demo_release_time(time "${source_dir}" REASON reason)
    if(time STREQUAL "")
        if("$ENV{VECTOR_DEMO_PACK_WORK_TREE}" STREQUAL "")
            message(FATAL_ERROR "vector_demo: no release time: ${reason}, and no SOURCE_DATE_EPOCH. "
                "Install git (apt-get install git) or set SOURCE_DATE_EPOCH, then pack again.")
        endif()
        string(TIMESTAMP time "%s" UTC)
    endif()
    set(${variable} ${time} PARENT_SCOPE)
endfunction()

function(vector_demo_check_one_commit source_dir)
    if(NOT "$ENV{VECTOR_DEMO_PACK_WORK_TREE}" STREQUAL "")
        message(STATUS "vector_demo: VECTOR_DEMO_PACK_WORK_TREE is set: "
            "the work tree ${source_dir} is packed as it is, which is no release")
        return()
    endif()
    if(NOT EXISTS "${source_dir}/.git" AND EXISTS "${source_dir}/${VECTOR_DEMO_RELEASE_TIME_FILE}")
        return()  # an unpacked source archive, its own commit
    endif()

    set(again "Then pack again.")
    vector_demo_find_git(git)
    if(NOT git)
        message(FATAL_ERROR "vector_demo: no release without git: git not found (Debian: git). "
            "git tells whether ${source_dir} is its commit and, where SOURCE_DATE_EPOCH is not set, "
            "gives the release's time, the last commit's. "
            "Install git (apt-get install git), or pack from an unpacked source archive. ${again}")
    endif()
    vector_demo_is_git_top(own_history "${git}" "${source_dir}" git_error)
    if(NOT git_error STREQUAL "")
        message(FATAL_ERROR "vector_demo: no release from ${source_dir}: git cannot read its history "
            "there: ${git_error} "
            "Let git read it (as the message says), or pack from a clone of your own. ${again}")
    elseif(NOT own_history)
        message(FATAL_ERROR "vector_demo: no release from ${source_dir}: no git history there, "
            "and no file ${VECTOR_DEMO_RELEASE_TIME_FILE} of an unpacked source archive. "
            "Pack a release from a git clone of its commit (git gives its time, or SOURCE_DATE_EPOCH), "
            "or from its unpacked source archive. ${again}")
    endif()

    # Files that git is told not to compare (update-index --assume-unchanged,
    # --skip-worktree) could differ unseen: they count as changed.
    execute_process(
        COMMAND "${git}" -C "${source_dir}" -c core.quotePath=false ls-files -v
        OUTPUT_VARIABLE flags_text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "vector_demo: git ls-files -v in ${source_dir} ended with '${status}'")
    endif()
    string(REPLACE ";" "\\;" flags_text "${flags_text}")
    string(REPLACE "\n" ";" flag_lines "${flags_text}")
    set(uncompared "")
    foreach(line IN LISTS flag_lines)
        if(line MATCHES "^([a-z]|S) (.+)$")
            string(APPEND uncompared "\n  not compared (git update-index --no-assume-unchanged "
                "--no-skip-worktree): ${CMAKE_MATCH_2}")
        endif()
    endforeach()

    # One line an entry: two letters and the path, which git quotes where it
    # holds a newline, a quote or a backslash; a rename gives "old -> new".
    execute_process(
        COMMAND "${git}" -C "${source_dir}" -c core.quotePath=false
            status --porcelain=v1 --untracked-files=all
        OUTPUT_VARIABLE status_text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "vector_demo: git status in ${source_dir} ended with '${status}'")
    endif()
    if(status_text STREQUAL "" AND uncompared STREQUAL "")
        return()
    endif()
    string(REPLACE ";" "\\;" status_text "${status_text}")
    string(REPLACE "\n" ";" lines "${status_text}")
    set(changed "")
    set(untracked "")
    foreach(line IN LISTS lines)
        if(line STREQUAL "")
            continue()
        endif()
        string(SUBSTRING "${line}" 0 2 code)
        string(SUBSTRING "${line}" 3 -1 path)
        if(code STREQUAL "??")
            string(APPEND untracked "\n  untracked: ${path}")
        else()
            string(APPEND changed "\n  changed:   ${path}")
        endif()
    endforeach()
    message(FATAL_ERROR "vector_demo: no release from ${source_dir}: its work tree is not its "
        "commit (HEAD), and a release is made from one commit only:${changed}${untracked}${uncompared}\n"
        "Commit what belongs to the release; put the rest away (git stash --include-untracked, "
        "or an entry in .gitignore), or remove it. ${again}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    vector_demo_check_one_commit("${SOURCE_DIR}")
    vector_demo_packing_time(time "${SOURCE_DIR}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${time}")
endif()
