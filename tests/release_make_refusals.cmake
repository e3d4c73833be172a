# What release/make refuses, before it writes anything, in a copy of the
# sources committed as a git repository of its own (commit_copy.cmake) in
# WORK, emptied first:
#
# - a work tree that is not its commit (an edited tracked file, an untracked
#   one): it names each path, and leaves no release folder;
# - a release folder that holds something already: it says so, and leaves
#   the folder as it was;
# - a source archive that is not there, or not vector_demo's by its name.
#
#   cmake -DSOURCE_DIR=<dir> -DWORK=<dir> -DGIT=<git> -P release_make_refusals.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/commit_copy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/says.cmake)

file(REMOVE_RECURSE "${WORK}")
set(copy "${WORK}/source")
commit_copy("${SOURCE_DIR}" "${copy}" "${GIT}")

# refused(<what> SAYS <text>... ARGS <argument>...): release/make with ARGS,
# run in the copy, ends with a status other than 0 and says each text.
function(refused what)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SAYS;ARGS")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH
            --unset=VECTOR_DEMO_PACK_WORK_TREE "TMPDIR=${WORK}/tmp" "${copy}/release/make" ${arg_ARGS}
        WORKING_DIRECTORY "${copy}"
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status
        TIMEOUT 120)
    if(status EQUAL 0)
        message(FATAL_ERROR "${what}: release/make ended with 0:\n${said}")
    endif()
    says("${what}: release/make" "${said}" ${arg_SAYS})
    message(STATUS "${what}: refused")
endfunction()
file(MAKE_DIRECTORY "${WORK}/tmp")

file(APPEND "${copy}/README.md" "an edit\n")
file(MAKE_DIRECTORY "${copy}/notes")
file(WRITE "${copy}/notes/todo" "not in the commit\n")
refused("an edited and an untracked file" ARGS "${WORK}/release"
    SAYS "changed: README.md" "untracked: notes/todo" "no source archive from")
if(EXISTS "${WORK}/release")
    message(FATAL_ERROR "a refused release/make left ${WORK}/release")
endif()
commit_copy_git("${GIT}" "${copy}" checkout -q -- README.md)
file(REMOVE_RECURSE "${copy}/notes")

file(MAKE_DIRECTORY "${WORK}/full")
file(WRITE "${WORK}/full/older.tar.gz" "an older release's file\n")
refused("a release folder that holds a file" ARGS "${WORK}/full" SAYS "is not a new or empty folder")
file(READ "${WORK}/full/older.tar.gz" kept)
if(NOT kept STREQUAL "an older release's file\n")
    message(FATAL_ERROR "a refused release/make changed the file in its release folder")
endif()

refused("no such archive" ARGS "${WORK}/release" "${WORK}/vector_demo-1.0.0-Source.tar.gz"
    SAYS "no source archive ${WORK}/vector_demo-1.0.0-Source.tar.gz")
file(WRITE "${WORK}/other.tar.gz" "")
refused("another archive" ARGS "${WORK}/release" "${WORK}/other.tar.gz"
    SAYS "is not named as a source archive of vector_demo")

file(GLOB left "${WORK}/tmp/*")
if(left)
    message(FATAL_ERROR "release/make left ${left} in its temporary folder")
endif()
file(REMOVE_RECURSE "${WORK}")
