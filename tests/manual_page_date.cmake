# The manual page's date (cmake/manual_page.cmake), completed from TEMPLATE
# into WORK in each of these cases, under TZ=UTC+9, where a date taken in
# local time is the day before:
#
# - SOURCE_DATE_EPOCH set, 2026-12-05 02:00 UTC: "December 5, 2026", neither
#   "December 4" nor "December 05", in sources with debian/changelog, whose
#   own date it overrides, and without;
# - debian/changelog's latest entry, dated 2026-12-05 02:00 UTC: its date;
#   dated 08:00 that day in +0900, its day in UTC, December 4, as
#   dpkg-buildpackage's SOURCE_DATE_EPOCH would date it; its older entry's
#   date is not the page's;
# - sources without debian/changelog: the build's date, never 1970.
#
#   cmake -DSCRIPT=<manual_page.cmake> -DTEMPLATE=<page.in> -DWORK=<dir>
#         -P manual_page_date.cmake

cmake_minimum_required(VERSION 3.25)

# The build's date below is now's, whatever the caller's SOURCE_DATE_EPOCH.
unset(ENV{SOURCE_DATE_EPOCH})
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/copy")

# changelog(<dir> <date>): DIR/debian/changelog, its latest entry dated DATE,
# above an older one.
function(changelog dir date)
    file(WRITE "${dir}/debian/changelog" "vector-demo (1.0.1-1) unstable; urgency=medium

  * A later release.

 -- vector_demo developers <vector_demo@example.org>  ${date}

vector-demo (1.0.0-1) unstable; urgency=medium

  * The first release.

 -- vector_demo developers <vector_demo@example.org>  Fri, 05 Jun 2026 02:00:00 +0000
")
endfunction()
changelog("${WORK}/utc" "Sat, 05 Dec 2026 02:00:00 +0000")
changelog("${WORK}/east" "Sat, 05 Dec 2026 08:00:00 +0900")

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

page(release_time "${WORK}/copy" SOURCE_DATE_EPOCH=1796436000)
expect(release_time "December 5, 2026")
page(release_time_over_the_changelog "${WORK}/east" SOURCE_DATE_EPOCH=1796436000)
expect(release_time_over_the_changelog "December 5, 2026")
page(changelog "${WORK}/utc")
expect(changelog "December 5, 2026")
page(changelog_east_of_utc "${WORK}/east")
expect(changelog_east_of_utc "December 4, 2026")

# Without a changelog, the build's date in UTC: today's, or tomorrow's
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
