# What release/make refuses, before it builds or writes anything, in a copy of
# the sources committed as a git repository of its own (commit_copy.cmake) in
# WORK, emptied first:
#
# - a work tree that is not its commit: an edited tracked file, an untracked
#   one, an edit hidden from git (assume-unchanged), each path named;
# - a release folder that holds something already, which it leaves as it was;
# - a source archive that is not there, or not this version's by its name;
# - a commit whose debian/control asks for a tool that is not installed,
#   named, with apt-get build-dep ./ to install it;
# - a machine without git, where release/make reads the work tree: git named
#   as missing, with its package, before anything is said of the tree;
# - a Debian build that fails, named.
#
# And, between them, what it makes of the commit, with the Debian build
# stood in for (the real one takes minutes): the release folder, with
# SHA256SUMS, and nothing left in its temporary folder.
#
# Each refusal ends with a status other than 0 and, last, one line of
# release/make's own that says why; it leaves no release folder and nothing
# in its temporary folder. With WRAPPER, release/make runs through it (the
# test of this test runs one that leaves a folder behind).
#
#   cmake -DSOURCE_DIR=<dir> -DWORK=<dir> -DGIT=<git> [-DWRAPPER=<program>]
#         -P release_make_refusals.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/commit_copy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/says.cmake)

file(REMOVE_RECURSE "${WORK}")
set(copy "${WORK}/source")
commit_copy("${SOURCE_DIR}" "${copy}" "${GIT}")
file(MAKE_DIRECTORY "${WORK}/tmp")

# refused(<what> SAYS <text>... ARGS <argument>... [ENV <name>=<value>...]):
# release/make with ARGS, run in the copy with ENV's variables, ends with a
# status other than 0, says each text, and ends with a line of its own; no
# release folder, nothing in its TMPDIR.
function(refused what)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SAYS;ARGS;ENV")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH "TMPDIR=${WORK}/tmp" ${arg_ENV}
            ${WRAPPER} "${copy}/release/make" ${arg_ARGS}
        WORKING_DIRECTORY "${copy}"
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status
        TIMEOUT 120)
    if(status EQUAL 0)
        message(FATAL_ERROR "${what}: release/make ended with 0:\n${said}")
    endif()
    says("${what}: release/make" "${said}" ${arg_SAYS})
    string(REGEX REPLACE "\n+$" "" trimmed "${said}")
    string(REGEX MATCH "[^\n]*$" last "${trimmed}")
    if(NOT last MATCHES "^release/make: ")
        message(FATAL_ERROR "${what}: release/make's refusal does not end with its own words:\n${said}")
    endif()
    list(GET arg_ARGS 0 folder)
    if(EXISTS "${folder}" AND NOT what STREQUAL "a release folder that holds a file")
        message(FATAL_ERROR "${what}: a refused release/make left ${folder}")
    endif()
    file(GLOB left "${WORK}/tmp/*")
    if(left)
        message(FATAL_ERROR "${what}: release/make left ${left} in its temporary folder")
    endif()
    message(STATUS "${what}: refused")
endfunction()

# A machine without git: a PATH whose folder holds links to every program
# of this one's PATH but git, the first of each name, as PATH finds it.
set(without_git "${WORK}/without_git")
file(MAKE_DIRECTORY "${without_git}")
execute_process(COMMAND sh -c [[
    links=$1 IFS=:
    for folder in $PATH; do
        set --
        for program in "$folder"/*; do
            name=${program##*/}
            [ -e "$program" ] && [ "$name" != git ] && ! [ -e "$links/$name" ] && ! [ -L "$links/$name" ] &&
                set -- "$@" "$program"
        done
        [ $# -eq 0 ] || ln -s -t "$links" -- "$@" || exit
    done]] sh "${without_git}"
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR EXISTS "${without_git}/git" OR NOT EXISTS "${without_git}/bash")
    message(FATAL_ERROR "no PATH without git in ${without_git}")
endif()
refused("a machine without git" ARGS "${WORK}/release" ENV "PATH=${without_git}"
    SAYS "git is missing: apt-get install git")

file(APPEND "${copy}/README.md" "an edit\n")
file(MAKE_DIRECTORY "${copy}/notes")
file(WRITE "${copy}/notes/todo" "not in the commit\n")
refused("an edited and an untracked file" ARGS "${WORK}/release"
    SAYS "is not its commit" "M README.md" "?? notes/todo" "git stash --include-untracked")
commit_copy_git("${GIT}" "${copy}" checkout -q -- README.md)
file(REMOVE_RECURSE "${copy}/notes")
commit_copy_git("${GIT}" "${copy}" update-index --assume-unchanged LICENSE)
file(APPEND "${copy}/LICENSE" "an edit git does not see\n")
refused("an edit hidden from git" ARGS "${WORK}/release" SAYS "h LICENSE" "--no-assume-unchanged")
commit_copy_git("${GIT}" "${copy}" update-index --no-assume-unchanged LICENSE)
commit_copy_git("${GIT}" "${copy}" checkout -q -- LICENSE)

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
    SAYS "other.tar.gz is not vector_demo-" "the source archive of this version")

# The Debian build stood in for: a dpkg-checkbuilddeps that finds every tool,
# and a dpkg-buildpackage that writes, in the folder above the sources, a
# package of the architecture that it is given (-a, or amd64) and the
# record of the build, whose Checksums-Sha256 lists the packages there and
# the source archive; with VECTOR_DEMO_BUILD_FAILS set, it fails.
set(stand_ins "${WORK}/stand_ins")
file(WRITE "${stand_ins}/dpkg-checkbuilddeps" "#!/bin/sh\nexit 0\n")
file(WRITE "${stand_ins}/dpkg-buildpackage" [[#!/bin/sh
set -e
[ -z "$VECTOR_DEMO_BUILD_FAILS" ] || { echo "dpkg-buildpackage: the build failed"; exit 2; }
version=$(dpkg-parsechangelog -S Version)
architecture=amd64
for argument do
    case $argument in -a*) architecture=${argument#-a} ;; esac
done
cd ..
echo "the $architecture package" >"vector-demo_${version}_$architecture.deb"
: >"vector-demo_${version}_$architecture.changes"
{
    echo "Checksums-Sha256:"
    for file in *.deb *-Source.tar.gz; do
        echo " $(sha256sum <"$file" | cut -d ' ' -f 1) $(wc -c <"$file") $file"
    done
} >"vector-demo_${version}_$architecture.buildinfo"
]])
file(CHMOD "${stand_ins}/dpkg-checkbuilddeps" "${stand_ins}/dpkg-buildpackage"
    PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH "TMPDIR=${WORK}/tmp"
        "PATH=${stand_ins}:$ENV{PATH}" ${WRAPPER} "${copy}/release/make" "${WORK}/release"
    WORKING_DIRECTORY "${copy}"
    INPUT_FILE /dev/null
    OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status
    TIMEOUT 120)
if(NOT status EQUAL 0 OR NOT EXISTS "${WORK}/release/SHA256SUMS")
    message(FATAL_ERROR "the commit: release/make ended with ${status}, making no SHA256SUMS:\n${said}")
endif()
file(GLOB left "${WORK}/tmp/*")
if(left)
    message(FATAL_ERROR "the commit: release/make left ${left} in its temporary folder")
endif()
file(GLOB made RELATIVE "${WORK}/release" "${WORK}/release/*")
message(STATUS "the commit: made ${made}")
file(REMOVE_RECURSE "${WORK}/release")
refused("a Debian build that fails" ARGS "${WORK}/release"
    ENV "PATH=${stand_ins}:$ENV{PATH}" VECTOR_DEMO_BUILD_FAILS=1
    SAYS "dpkg-buildpackage -b -aarm64 -Pnocheck failed")

# A tool that the commit's debian/control asks for, which no machine has.
file(READ "${copy}/debian/control" control)
string(REPLACE "Build-Depends: " "Build-Depends: vector-demo-no-such-tool,\n               " control "${control}")
file(WRITE "${copy}/debian/control" "${control}")
commit_copy_git("${GIT}" "${copy}" commit -q -a -m "A tool that no machine has")
refused("a tool that is missing" ARGS "${WORK}/release"
    SAYS "the tools that build the release are missing" "vector-demo-no-such-tool"
        "apt-get build-dep -P pkg.vector-demo.archives,nocheck ./")

file(REMOVE_RECURSE "${WORK}")
