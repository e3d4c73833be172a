# Builds a copy of the sources in WORK, emptied first: the work tree's files
# as they stand (or an unpacked source archive's), committed as a git
# repository of its own (commit_copy.cmake), configured for the
# generator's MAKE_PROGRAM (Ninja) with the build's compiler or TOOLCHAIN.
# Then it asks the build tool what a build would do (`ninja -n`), each time
# after a build:
#
# - nothing changed: no work;
# - the notices' texts touched: configure again, which copies the
#   platform's, and no step;
# - with PAGE, the page's template or its script touched: only the page's
#   step; then debian/changelog's latest entry dated anew, twice, as dch
#   dates it: only the page's step each time, and the page then carries the
#   entry's new date.
#
# Each time the build then takes those steps and no others.
#
#   cmake -DSOURCE_DIR=<dir> -DWORK=<dir> -DGIT=<git> -DGENERATOR=<name>
#         -DMAKE_PROGRAM=<path> [-DCOMPILER=<path>] [-DTOOLCHAIN=<file>]
#         -DPAGE=<bool> -P rebuild_work.cmake

cmake_minimum_required(VERSION 3.25)

set(page "Completing the manual page")

function(run)
    execute_process(COMMAND ${ARGN}
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "'${ARGN}' ended with '${status}':\n${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
set(copy "${WORK}/source")
set(build "${WORK}/build")
include(${CMAKE_CURRENT_LIST_DIR}/commit_copy.cmake)
commit_copy("${SOURCE_DIR}" "${copy}" "${GIT}")

# The page's date is debian/changelog's, which a SOURCE_DATE_EPOCH of the
# caller's would override.
unset(ENV{SOURCE_DATE_EPOCH})
set(options -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release)
if(TOOLCHAIN)
    list(APPEND options -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
elseif(COMPILER)
    list(APPEND options -DCMAKE_CXX_COMPILER=${COMPILER})
endif()
run(${CMAKE_COMMAND} -S "${copy}" -B "${build}" -G "${GENERATOR}"
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} ${options})
run(${CMAKE_COMMAND} --build "${build}")

# steps(<variable> <output>): the steps that a build tool's output shows, in
# order of name, bar its re-run of CMake.
function(steps variable text)
    string(REGEX MATCHALL "\n\\[[0-9]+/[0-9]+\\] [^\n]*" lines "\n${text}")
    set(steps "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^\n\\[[0-9]+/[0-9]+\\] " "" line "${line}")
        if(NOT line STREQUAL "Re-running CMake...")
            list(APPEND steps "${line}")
        endif()
    endforeach()
    list(SORT steps)
    set(${variable} "${steps}" PARENT_SCOPE)
endfunction()

# expect(<what> [CONFIGURE] <step>...): a build now would take these steps,
# as `ninja -n` says and as the build then does. With CONFIGURE the change
# is one that configure reads: CMake runs again first, and `ninja -n` can
# say no more than that.
function(expect what)
    cmake_parse_arguments(PARSE_ARGV 1 expect CONFIGURE "" "")
    set(expected ${expect_UNPARSED_ARGUMENTS})
    list(SORT expected)
    run("${MAKE_PROGRAM}" -C "${build}" -n)
    set(dry_run "${output}")
    steps(foreseen "${dry_run}")
    run(${CMAKE_COMMAND} --build "${build}")
    steps(taken "${output}")
    if(expect_CONFIGURE)
        set(foreseen_right OFF)
        if(dry_run MATCHES "Re-running CMake" AND foreseen STREQUAL "")
            set(foreseen_right ON)
        endif()
    elseif("${foreseen}" STREQUAL "${expected}" AND NOT dry_run MATCHES "Re-running CMake")
        set(foreseen_right ON)
    endif()
    if(NOT foreseen_right OR NOT "${taken}" STREQUAL "${expected}")
        string(REPLACE ";" "\n    " expected "    ${expected}")
        message(FATAL_ERROR "${what}: the build's steps should be\n${expected}\n"
            "ninja -n says:\n${dry_run}\nthe build took:\n${output}")
    endif()
    message(STATUS "${what}: ${expect_UNPARSED_ARGUMENTS}")
endfunction()

# page_date(<date>): the built page is dated DATE.
function(page_date date)
    file(STRINGS "${build}/vector_demo.1" dated REGEX "^\\.Dd ")
    if(NOT dated STREQUAL ".Dd ${date}")
        message(FATAL_ERROR "the page reads '${dated}', not '.Dd ${date}'")
    endif()
endfunction()

# later(): waits until a file written now has a later time than the last
# file the build wrote. The file system stamps times by the clock's tick (a
# few milliseconds, a second on some), and a build tool sees a change only
# when its file is strictly newer than the outputs: a change in the tick in
# which the build ended would go unseen. Each change below waits first.
function(later)
    set(probe "${WORK}/clock")
    foreach(try RANGE 500)
        file(TOUCH "${probe}")
        # IS_NEWER_THAN holds for equal times too.
        if(NOT "${build}/.ninja_log" IS_NEWER_THAN "${probe}")
            return()
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.01)
    endforeach()
    message(FATAL_ERROR "the clock did not pass the build's last write in 5 s")
endfunction()

expect("nothing changed")
later()
file(TOUCH "${copy}/doc/notices/linux.in" "${copy}/doc/notices/windows.in")
expect("the notices' texts changed" CONFIGURE)
expect("nothing changed since")
if(PAGE)
    foreach(file IN ITEMS doc/vector_demo.1.in cmake/manual_page.cmake)
        later()
        file(TOUCH "${copy}/${file}")
        expect("${file} changed" "${page}")
    endforeach()
    # The trailer of the changelog's latest entry given another date, then
    # another, as dch writes it: each dates the page anew.
    foreach(dated IN ITEMS "Fri, 05 Jun 2026 02:00:00 +0000|June 5, 2026"
            "Sat, 05 Dec 2026 02:00:00 +0000|December 5, 2026")
        string(REPLACE "|" ";" dated "${dated}")
        list(GET dated 0 trailer_date)
        list(GET dated 1 expected)
        file(READ "${copy}/debian/changelog" changelog)
        string(REGEX MATCH "\n -- [^\n]*>  [^\n]*" trailer "${changelog}")
        if(NOT trailer)
            message(FATAL_ERROR "no trailer line in ${copy}/debian/changelog")
        endif()
        string(REGEX REPLACE ">  .*" ">  ${trailer_date}" new_trailer "${trailer}")
        string(REPLACE "${trailer}" "${new_trailer}" changelog "${changelog}")
        later()
        file(WRITE "${copy}/debian/changelog" "${changelog}")
        expect("the changelog dated ${trailer_date}" "${page}")
        page_date("${expected}")
    endforeach()
    expect("nothing changed since")
endif()
file(REMOVE_RECURSE "${WORK}")
