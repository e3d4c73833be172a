# The manual page's date (cmake/manual_page.cmake), completed from TEMPLATE
# into WORK in each of these cases, under TZ=UTC+9, where a date taken in
# local time is the day before:
#
# - SOURCE_DATE_EPOCH set, 2026-12-05 02:00 UTC: "December 5, 2026", neither
#   "December 4" nor "December 05", in sources of any kind, an unpacked
#   source archive's among them, whose own time it overrides;
# - the time file of an unpacked source archive: its date;
# - sources without a time file, a developer's: the build's date, never 1970.
#
#   cmake -DSCRIPT=<manual_page.cmake> -DTEMPLATE=<page.in> -DSOURCE_DIR=<dir>
#         -DWORK=<dir> -P manual_page_date.cmake

cmake_minimum_required(VERSION 3.25)

# The build's date below is now's, whatever the caller's SOURCE_DATE_EPOCH.
unset(ENV{SOURCE_DATE_EPOCH})
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/archive" "${WORK}/copy")
file(WRITE "${WORK}/archive/SOURCE_DATE_EPOCH" "1780624800\n")  # 2026-06-05 02:00 UTC

# page(<name> <source-dir> <env>...): the page for SOURCE-DIR under TZ=UTC+9
# and ENV, its .Dd line in <name>_date, what it said in <name>_said.
function(page name source_dir)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH TZ=UTC+9 ${ARGN}
            ${CMAKE_COMMAND} -DTEMPLATE=${TEMPLATE} -DOUTPUT=${WORK}/${name}.1
                -DSOURCE_DIR=${source_dir} -DPROJECT_VERSION=0 -P ${SCRIPT}
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${name}: the page is not made:\n${said}")
    endif()
    file(STRINGS ${WORK}/${name}.1 date REGEX "^\\.Dd ")
    set(${name}_date "${date}" PARENT_SCOPE)
    set(${name}_said "${said}" PARENT_SCOPE)
endfunction()

function(expect name expected)
    if(NOT "${${name}_date}" STREQUAL ".Dd ${expected}")
        message(FATAL_ERROR "${name}: the page reads '${${name}_date}', not '.Dd ${expected}'")
    endif()
    message(STATUS "${name}: ${${name}_date}")
endfunction()

page(release_time "${SOURCE_DIR}" SOURCE_DATE_EPOCH=1796436000)
expect(release_time "December 5, 2026")
page(release_time_over_the_archive "${WORK}/archive" SOURCE_DATE_EPOCH=1796436000)
expect(release_time_over_the_archive "December 5, 2026")
page(archive "${WORK}/archive")
expect(archive "June 5, 2026")

# Without a release time, the build's date in UTC: today's, or tomorrow's
# should the day end in between.
string(TIMESTAMP before "%B %d, %Y" UTC)
page(developer "${WORK}/copy")
string(TIMESTAMP after "%B %d, %Y" UTC)
string(REGEX REPLACE " 0([1-9]), " " \\1, " before "${before}")
string(REGEX REPLACE " 0([1-9]), " " \\1, " after "${after}")
if(NOT developer_date STREQUAL ".Dd ${before}" AND NOT developer_date STREQUAL ".Dd ${after}")
    message(FATAL_ERROR "developer: the page reads '${developer_date}', not the build's date '${before}'")
endif()
message(STATUS "developer: ${developer_date}")
file(REMOVE_RECURSE "${WORK}")
