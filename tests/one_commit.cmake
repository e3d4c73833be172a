# A release is one commit: the package runs of this build (CPack's two
# configurations, CONFIG and SOURCE_CONFIG), pointed at a small git work tree
# of their own in WORK:
#
# - a clean work tree packs; its source archive holds HEAD's files with git's
#   modes and the file SOURCE_DATE_EPOCH with the commit's time, and none of
#   the ignored files beside them; SHA256SUMS and the build record list it,
#   and not the strays in its folder;
# - an edited tracked file (one that git is told not to compare included), or
#   an untracked file, stops both runs before they write anything, with a
#   message that names the file;
# - without git on the PATH, or in a copy without history and without
#   SOURCE_DATE_EPOCH, both runs stop, naming git and SOURCE_DATE_EPOCH;
#   without git, with SOURCE_DATE_EPOCH set, they stop saying that git is
#   missing, not the history;
# - a .git that git cannot read is refused with what git said;
# - a copy without history and without the time file is refused with
#   SOURCE_DATE_EPOCH set too, edit and all; so is a malformed SOURCE_DATE_EPOCH;
# - the unpacked source archive, which has no git, packs to the same archive.
#
#   cmake -DCPACK=<cpack> -DCONFIG=<CPackConfig.cmake> -DSOURCE_CONFIG=<CPackSourceConfig.cmake>
#         -DGIT=<git> -DARCHIVE=<source archive's name> -DWORK=<dir> -P one_commit.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/says.cmake)

file(REMOVE_RECURSE "${WORK}")
set(tree "${WORK}/tree")
file(MAKE_DIRECTORY "${tree}/tools" "${WORK}/nothing")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        string(JOIN " " command ${ARGN})
        message(FATAL_ERROR "'${command}' ended with '${status}':\n${out}")
    endif()
endfunction()

function(git)
    run("${GIT}" -C "${tree}" -c user.name=test -c user.email=test@example.org
        -c commit.gpgSign=false ${ARGN})
endfunction()

# The sources: a program file, a script to run, and a .gitignore.
file(WRITE "${tree}/notes.txt" "one commit\n")
file(WRITE "${tree}/tools/run.sh" "#!/bin/sh\necho run\n")
file(CHMOD "${tree}/tools/run.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_WRITE GROUP_EXECUTE WORLD_READ)
file(WRITE "${tree}/.gitignore" "*.log\n")
git(init --quiet)
git(add .)
set(ENV{GIT_COMMITTER_DATE} "@1796436000 +0000")
git(commit --quiet -m "the sources")
unset(ENV{GIT_COMMITTER_DATE})
file(WRITE "${tree}/ignored.log" "ignored, so not refused, and never packed\n")

# pack(<name> <config> <source-dir> [ENV <var=value>...]): one package run of
# CONFIG for SOURCE-DIR into WORK/<name>; its status and output in
# <name>_status and <name>_output.
function(pack name config source_dir)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "" ENV)
    set(folder "${WORK}/${name}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH --unset=VECTOR_DEMO_PACK_WORK_TREE
            ${arg_ENV}
            ${CPACK} --config "${config}" -B "${folder}"
            -D "CPACK_VECTOR_DEMO_SOURCE_DIR=${source_dir}"
            -D "CPACK_INSTALLED_DIRECTORIES=${source_dir};/"
            -D "CPACK_IGNORE_FILES=/\\.git/;/\\.git$"
        INPUT_FILE /dev/null
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output
        TIMEOUT 240)
    set(${name}_status "${status}" PARENT_SCOPE)
    set(${name}_output "${output}" PARENT_SCOPE)
endfunction()

# refused(<name> <source-dir> SAYS <text>... [NOT_SAYS <text>...] [ENV ...]):
# both configurations stop, write nothing into their folder, say each text
# of SAYS and none of NOT_SAYS.
function(refused name source_dir)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SAYS;NOT_SAYS;ENV")
    foreach(config IN ITEMS "${CONFIG}" "${SOURCE_CONFIG}")
        get_filename_component(kind "${config}" NAME_WE)
        pack(${name}_${kind} "${config}" "${source_dir}" ENV ${arg_ENV})
        set(output "${${name}_${kind}_output}")
        if("${${name}_${kind}_status}" EQUAL 0)
            message(FATAL_ERROR "${name}: ${kind} packed what it should refuse:\n${output}")
        endif()
        file(GLOB_RECURSE written "${WORK}/${name}_${kind}/*")
        if(written OR EXISTS "${WORK}/${name}_${kind}")
            message(FATAL_ERROR "${name}: ${kind} refused, but wrote ${WORK}/${name}_${kind}: ${written}")
        endif()
        says("${name}: ${kind}" "${output}" ${arg_SAYS})
        string(REGEX REPLACE "[ \n]+" " " flat "${output}")
        foreach(text IN LISTS arg_NOT_SAYS)
            string(FIND "${flat}" "${text}" at)
            if(NOT at EQUAL -1)
                message(FATAL_ERROR "${name}: ${kind} says '${text}':\n${output}")
            endif()
        endforeach()
    endforeach()
    message(STATUS "${name}: refused, nothing written")
endfunction()

# The commit packs, to HEAD's files, git's modes and the time file, into a
# folder that holds an older version's archive and a stray zip: SHA256SUMS
# lists the archive and the build record, which lists the archive's sum and
# the tools that made it, and neither lists the strays.
file(WRITE "${WORK}/clean/vector_demo-0.9.0-Source.tar.gz" "an older version's\n")
file(WRITE "${WORK}/clean/stray.zip" "no part of the release\n")
pack(clean "${SOURCE_CONFIG}" "${tree}")
if(NOT clean_status EQUAL 0)
    message(FATAL_ERROR "a clean work tree is refused:\n${clean_output}")
endif()
string(REGEX REPLACE "-Source$" "" release "${ARCHIVE}")
file(SHA256 "${WORK}/clean/${ARCHIVE}.tar.gz" archive_sum)
file(SHA256 "${WORK}/clean/${release}.buildinfo" record_sum)
file(READ "${WORK}/clean/SHA256SUMS" sums)
if(NOT sums STREQUAL "${archive_sum}  ${ARCHIVE}.tar.gz\n${record_sum}  ${release}.buildinfo\n")
    message(FATAL_ERROR "SHA256SUMS lists\n${sums}\nnot the release's files only")
endif()
file(READ "${WORK}/clean/${release}.buildinfo" record)
file(SIZE "${WORK}/clean/${ARCHIVE}.tar.gz" archive_size)
foreach(line IN ITEMS "\nChecksums-Sha256:\n ${archive_sum} ${archive_size} ${ARCHIVE}.tar.gz\nInstalled-Build-Depends:\n"
        "\n cmake (= " "\n git (= " "\n tar (= ")
    string(FIND "${record}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the build record has no '${line}':\n${record}")
    endif()
endforeach()
set(archive "${WORK}/clean/${ARCHIVE}.tar.gz")
execute_process(COMMAND tar -tvzf "${archive}" OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "tar -tvzf ${archive} ended with '${status}'")
endif()
string(REGEX REPLACE " +[0-9]+ [0-9-]+ [0-9:]+ " " " listing "${listing}")
set(expected
    "drwxr-xr-x 0/0 ${ARCHIVE}/\n"
    "-rw-r--r-- 0/0 ${ARCHIVE}/.gitignore\n"
    "-rw-r--r-- 0/0 ${ARCHIVE}/SOURCE_DATE_EPOCH\n"
    "-rw-r--r-- 0/0 ${ARCHIVE}/notes.txt\n"
    "drwxr-xr-x 0/0 ${ARCHIVE}/tools/\n"
    "-rwxr-xr-x 0/0 ${ARCHIVE}/tools/run.sh\n")
string(JOIN "" expected ${expected})
if(NOT listing STREQUAL expected)
    message(FATAL_ERROR "the source archive holds\n${listing}\nnot HEAD's tree:\n${expected}")
endif()
file(MAKE_DIRECTORY "${WORK}/unpacked")
run(tar -xzf "${archive}" -C "${WORK}/unpacked")
set(unpacked "${WORK}/unpacked/${ARCHIVE}")
file(READ "${unpacked}/SOURCE_DATE_EPOCH" time)
if(NOT time STREQUAL "1796436000\n")
    message(FATAL_ERROR "the source archive's time file holds '${time}', not the commit's time")
endif()

# Edited, and untracked: each named, for both configurations.
file(APPEND "${tree}/notes.txt" "EDIT\n")
refused(edited "${tree}" SAYS "changed: notes.txt" "Commit")
git(checkout --quiet -- notes.txt)
file(WRITE "${tree}/tools/deep/todo" "not in the commit\n")
refused(untracked "${tree}" SAYS "untracked: tools/deep/todo" "git stash --include-untracked")
file(REMOVE_RECURSE "${tree}/tools/deep")
# An edit that git is told not to see is no commit either.
git(update-index --assume-unchanged notes.txt)
file(APPEND "${tree}/notes.txt" "EDIT\n")
refused(unseen "${tree}" SAYS "not compared" "notes.txt")
git(update-index --no-assume-unchanged notes.txt)
git(checkout --quiet -- notes.txt)

# No git, no history: no release, and it says what would give one.
refused(without_git "${tree}" SAYS "git not found (Debian: git)" "SOURCE_DATE_EPOCH"
    ENV "PATH=${WORK}/nothing")
refused(without_git_with_a_time "${tree}" SAYS "git not found (Debian: git)" NOT_SAYS "no git history"
    ENV "PATH=${WORK}/nothing" SOURCE_DATE_EPOCH=1796436000)
file(COPY "${tree}/notes.txt" DESTINATION "${WORK}/copy")
refused(without_history "${WORK}/copy" SAYS "no git history" "SOURCE_DATE_EPOCH")
# A release time given does not make a copy an unpacked archive: without .git
# and without the time file, a copy with an edit is still no commit.
file(APPEND "${WORK}/copy/notes.txt" "EDIT\n")
refused(copy_with_time "${WORK}/copy" SAYS "no git history" "no file SOURCE_DATE_EPOCH"
    ENV SOURCE_DATE_EPOCH=1796436000)
# A .git that git cannot read (here a linked work tree whose repository has
# gone; a clone of another user's is another) is no missing history: the
# refusal says what git said.
file(COPY "${tree}/notes.txt" DESTINATION "${WORK}/orphan")
file(WRITE "${WORK}/orphan/.git" "gitdir: ${WORK}/gone/worktrees/orphan\n")
refused(unreadable_history "${WORK}/orphan" SAYS "git cannot read its history" "${WORK}/gone"
    NOT_SAYS "no git history" ENV SOURCE_DATE_EPOCH=1796436000)
# Nor is a malformed release time taken, from a commit.
refused(malformed_time "${tree}" SAYS "SOURCE_DATE_EPOCH is '+1796436000', not a plain decimal number"
    ENV SOURCE_DATE_EPOCH=+1796436000)

# The unpacked archive is its own commit: the same archive again.
pack(again "${SOURCE_CONFIG}" "${unpacked}")
if(NOT again_status EQUAL 0)
    message(FATAL_ERROR "the unpacked source archive is refused:\n${again_output}")
endif()
file(SHA256 "${archive}" first)
file(SHA256 "${WORK}/again/${ARCHIVE}.tar.gz" second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "the unpacked source archive packs to another archive")
endif()
file(REMOVE_RECURSE "${WORK}")
