# The release time is a plain decimal number of seconds: the manual page's
# step (cmake/manual_page.cmake), which reads it at every build as the
# package runs do, is run in WORK on each value below, given in
# SOURCE_DATE_EPOCH, and on sources whose debian/changelog's latest entry
# has a date that dpkg-parsechangelog cannot read, of which it gives no time.
# Each malformed value stops it with a message that names the value and
# where it came from, and writes no page; the latest time taken is dated so.
#
#   cmake -DSCRIPT=<manual_page.cmake> -DTEMPLATE=<page.in> -DWORK=<dir>
#         -P release_time_form.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/sources" "${WORK}/changelog/debian")

# page(<source-dir> <env>...): the page's step for SOURCE-DIR under ENV; its
# status in `status`, what it said, on one line, in `said`.
function(page source_dir)
    file(REMOVE "${WORK}/page.1")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH ${ARGN}
            ${CMAKE_COMMAND} -DTEMPLATE=${TEMPLATE} -DOUTPUT=${WORK}/page.1
                -DSOURCE_DIR=${source_dir} -DPROJECT_VERSION=0 -P ${SCRIPT}
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    string(REGEX REPLACE "[ \n]+" " " said "${said}")
    set(status "${status}" PARENT_SCOPE)
    set(said "${said}" PARENT_SCOPE)
endfunction()

# refused(<origin> <value> <source-dir> <env>...)
function(refused origin value source_dir)
    page("${source_dir}" ${ARGN})
    if(status EQUAL 0 OR EXISTS "${WORK}/page.1")
        message(FATAL_ERROR "'${value}' from ${origin} is taken for a release time:\n${said}")
    endif()
    string(FIND "${said}" "the release time from ${origin} is '${value}', not a plain decimal number" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "'${value}' from ${origin} refused, but not named:\n${said}")
    endif()
    message(STATUS "'${value}' from ${origin}: refused")
endfunction()

# A sign, spaces, a fraction, a leading zero, another base, a negative time,
# a time past the year 9999, and SOURCE_DATE_EPOCH set to nothing.
foreach(value IN ITEMS "+1796436000" " 1796436000" "1796436000 " "1.5" "1796436000.0"
        "01796436000" "-1" "0x6b13c9a0" "1e9" "253402300800" "99999999999999999999" "")
    refused(SOURCE_DATE_EPOCH "${value}" "${WORK}/sources" "SOURCE_DATE_EPOCH=${value}")
endforeach()
# A changelog entry dated by hand, a day that no month has.
file(WRITE "${WORK}/changelog/debian/changelog" "vector-demo (1.0.0-1) unstable; urgency=medium

  * The first release.

 -- vector_demo developers <vector_demo@example.org>  Fri, 35 Dec 2026 02:11:22 +0000
")
refused("${WORK}/changelog/debian/changelog's latest entry" "" "${WORK}/changelog")

# The latest time taken, the last second of the year 9999.
page("${WORK}/sources" SOURCE_DATE_EPOCH=253402300799)
file(STRINGS "${WORK}/page.1" date REGEX "^\\.Dd ")
if(NOT status EQUAL 0 OR NOT date STREQUAL ".Dd December 31, 9999")
    message(FATAL_ERROR "253402300799 is not dated December 31, 9999 ('${date}'):\n${said}")
endif()
file(REMOVE_RECURSE "${WORK}")
