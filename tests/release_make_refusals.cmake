# What release/make refuses, before it builds or writes anything, in a copy of
# the sources committed as a git repository of its own (commit_copy.cmake) in
# WORK, emptied first:
#
# - a work tree that is not its commit: an edited tracked file, an untracked
#   one, an edit hidden from git (assume-unchanged), each path named;
# - a release folder that holds something already, which it leaves as it was;
# - a source archive that is not there, or not this version's by its name;
# - a machine without git, where release/make reads the work tree: git named
#   as missing, with its package, before anything else, mmdebstrap's absence
#   included;
# - a machine without mmdebstrap, named, with its package;
# - apt sources that are not there;
# - a Debian build that fails, named.
#
# Every run has the new Debian systems and their builds stood in for, but
# where a PATH without mmdebstrap is given; and, between the refusals, what
# it makes of the commit with them (the real ones take a minute, and
# root): the release folder, with SHA256SUMS, and nothing left in its
# temporary folder.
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

# The new Debian systems stood in for: an mmdebstrap that makes a folder for
# the system, copies what the hooks copy in and out (sync-in, copy-in,
# sync-out), and in place of the build script run in the system
# (chroot "$1" ...), writes the files that its build leaves: the amd64
# system's source package, archives, deb and record, or, in the system with
# arm64 added, the arm64 deb and its record. With VECTOR_DEMO_BUILD_FAILS
# set, the build fails.
set(stand_ins "${WORK}/stand_ins")
file(WRITE "${stand_ins}/mmdebstrap" [[#!/bin/sh
set -e
system=$(mktemp -d)
trap 'rm -rf "$system"' EXIT
version=$(dpkg-parsechangelog -l "$STAND_IN_CHANGELOG" -S Version)
package=vector-demo_$version upstream=vector_demo-${version%-*}
architectures=amd64
for argument do
    case $argument in
    --architectures=*) architectures=${argument#*=} ;;
    --customize-hook=sync-in\ *|--customize-hook=sync-out\ *|--customize-hook=copy-in\ *)
        set -- ${argument#*=}
        case $1 in
        sync-in) mkdir -p "$system$3"; cp -R "$2/." "$system$3" ;;
        copy-in) mkdir -p "$system$3"; cp "$2" "$system$3" ;;
        sync-out) cp -R "$system$2/." "$3" ;;
        esac ;;
    --customize-hook=chroot*)
        [ -z "$VECTOR_DEMO_BUILD_FAILS" ] || { echo "dpkg-buildpackage: the build failed"; exit 2; }
        cd "$system/build/out" && if [ "$architectures" = amd64 ]; then
            rm -f "$upstream-Source.tar"
            for file in "$package.dsc" "$package.debian.tar.xz" "vector-demo_${version%-*}.orig.tar.gz" \
                "$upstream-Source.tar.gz" "$upstream-Linux-x86_64.tar.gz" "$upstream-Linux-aarch64.tar.gz" \
                "$upstream-Windows-x86_64.zip" "${package}_amd64.deb" "${package}_amd64.buildinfo"; do
                echo "$file" >"$file"
            done
        else
            echo "the arm64 package" >"${package}_arm64.deb"
            echo "the arm64 record" >"${package}_arm64.buildinfo"
        fi
        cd "$OLDPWD" ;;
    esac
done
]])
file(CHMOD "${stand_ins}/mmdebstrap"
    PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# refused(<what> SAYS <text>... ARGS <argument>... [ENV <name>=<value>...]):
# release/make with ARGS, run in the copy with the stand-ins (above) and
# ENV's variables, ends with a
# status other than 0, says each text, and ends with a line of its own; no
# release folder, nothing in its TMPDIR.
function(refused what)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SAYS;ARGS;ENV")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH "TMPDIR=${WORK}/tmp"
            "PATH=${stand_ins}:$ENV{PATH}" "STAND_IN_CHANGELOG=${copy}/debian/changelog" ${arg_ENV}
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
    if(folder STREQUAL "--sources")
        list(GET arg_ARGS 2 folder)
    endif()
    if(EXISTS "${folder}" AND NOT what STREQUAL "a release folder that holds a file")
        message(FATAL_ERROR "${what}: a refused release/make left ${folder}")
    endif()
    file(GLOB left "${WORK}/tmp/*")
    if(left)
        message(FATAL_ERROR "${what}: release/make left ${left} in its temporary folder")
    endif()
    message(STATUS "${what}: refused")
endfunction()

# without(<folder> <name>...): a PATH, in WORK/<folder>, whose folder holds
# links to every program of this one's PATH but those named, the first of
# each name, as PATH finds it.
function(without folder)
    set(links "${WORK}/${folder}")
    file(MAKE_DIRECTORY "${links}")
    execute_process(COMMAND sh -c [[
        links=$1 IFS=:
        shift
        for folder in $PATH; do
            for program in "$folder"/*; do
                [ -e "$program" ] && ! [ -L "$links/${program##*/}" ] && ln -s -- "$program" "$links/" || :
            done
        done
        for name do rm -f -- "$links/$name"; done]] sh "${links}" ${ARGN}
        RESULT_VARIABLE status)
    foreach(name IN LISTS ARGN)
        if(EXISTS "${links}/${name}")
            message(FATAL_ERROR "no PATH without ${name} in ${links}")
        endif()
    endforeach()
    if(NOT status STREQUAL "0" OR NOT EXISTS "${links}/bash")
        message(FATAL_ERROR "no PATH without ${ARGN} in ${links}")
    endif()
endfunction()
without(without_git git mmdebstrap)
refused("a machine without git" ARGS "${WORK}/release" ENV "PATH=${WORK}/without_git"
    SAYS "git is missing: apt-get install git")
without(without_mmdebstrap mmdebstrap)
refused("a machine without mmdebstrap" ARGS "${WORK}/release" ENV "PATH=${WORK}/without_mmdebstrap"
    SAYS "mmdebstrap is missing: apt-get install mmdebstrap")
refused("apt sources that are not there" ARGS --sources "${WORK}/no-such-sources.list" "${WORK}/release"
    SAYS "no apt sources file ${WORK}/no-such-sources.list")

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

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH "TMPDIR=${WORK}/tmp"
        "PATH=${stand_ins}:$ENV{PATH}" "STAND_IN_CHANGELOG=${copy}/debian/changelog"
        ${WRAPPER} "${copy}/release/make" "${WORK}/release"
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
refused("a Debian build that fails" ARGS "${WORK}/release" ENV VECTOR_DEMO_BUILD_FAILS=1
    SAYS "the amd64 build failed in a new Debian trixie system")

file(REMOVE_RECURSE "${WORK}")
