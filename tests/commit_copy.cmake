# commit_copy(<source-dir> <copy> <git>): the sources as they stand, copied to
# COPY and committed there as a git repository of its own: a work tree's
# files (tracked, or untracked and not ignored), or an unpacked source
# archive's, bar its build folders. A test that needs the sources as one
# commit, in a tree of its own that it may change, starts from it.
#
# commit_copy_git(<git> <copy> <argument>...): git with ARGUMENTS in COPY, as
# the copy's own committer; it stops where git fails.

function(commit_copy_git git copy)
    execute_process(COMMAND "${git}" -C "${copy}" -c user.name=vector_demo
            -c user.email=vector_demo@example.org -c commit.gpgsign=false ${ARGN}
        OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "git ${ARGN} in ${copy} ended with '${status}':\n${said}")
    endif()
endfunction()

function(commit_copy source_dir copy git)
    if(EXISTS "${source_dir}/.git")
        execute_process(COMMAND "${git}" -C "${source_dir}" ls-files --cached --others --exclude-standard
            OUTPUT_VARIABLE listed RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "git ls-files in ${source_dir} ended with '${status}'")
        endif()
        string(REPLACE "\n" ";" files "${listed}")
    else()
        file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${source_dir}" "${source_dir}/*")
        list(FILTER files EXCLUDE REGEX "^build/")
    endif()
    foreach(file IN LISTS files)
        if(file AND EXISTS "${source_dir}/${file}" AND NOT IS_DIRECTORY "${source_dir}/${file}")
            get_filename_component(folder "${copy}/${file}" DIRECTORY)
            file(MAKE_DIRECTORY "${folder}")
            file(COPY_FILE "${source_dir}/${file}" "${copy}/${file}")
        endif()
    endforeach()
    commit_copy_git("${git}" "${copy}" init -q)
    commit_copy_git("${git}" "${copy}" add -A)
    commit_copy_git("${git}" "${copy}" commit -q -m "The sources")
endfunction()
