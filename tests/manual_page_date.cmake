# The manual page's date (cmake/manual_page.cmake), completed from TEMPLATE
# into WORK in each of these cases, under TZ=UTC+9, where a date taken in
# local time is the day before:
#
# - SOURCE_DATE_EPOCH set, 2026-12-05 02:00 UTC: "December 5, 2026", neither
#   the commit's date nor "December 4", nor "December 05"; and the same page
#   with git and without git on the PATH;
# - the time file of an unpacked source archive: its date;
# - sources without a time file, and no git on the PATH, or git but no
#   history: the build's date, never 1970, and it says which is missing.
#
#   cmake -DSCRIPT=<manual_page.cmake> -DTEMPLATE=<page.in> -DSOURCE_DIR=<dir>
#         -DWORK=<dir> -P manual_page_date.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/says.cmake)

# The build's date below is now's, whatever the caller's SOURCE_DATE_EPOCH.
unset(ENV{SOURCE_DATE_EPOCH})
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/nothing" "${WORK}/archive" "${WORK}/copy")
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
page(release_time_without_git "${SOURCE_DIR}" SOURCE_DATE_EPOCH=1796436000 PATH=${WORK}/nothing)
file(SHA256 ${WORK}/release_time.1 with_git)
file(SHA256 ${WORK}/release_time_without_git.1 without_git)
if(NOT with_git STREQUAL without_git)
    message(FATAL_ERROR "with SOURCE_DATE_EPOCH, the page without git differs from the page with git")
endif()
page(archive "${WORK}/archive")
expect(archive "June 5, 2026")

# Without a release time, the build's date in UTC: today's, or tomorrow's
# should the day end in between.
string(TIMESTAMP before "%B %d, %Y" UTC)
page(without_git "${WORK}/copy" PATH=${WORK}/nothing)
page(without_history "${WORK}/copy")
string(TIMESTAMP after "%B %d, %Y" UTC)
string(REGEX REPLACE " 0([1-9]), " " \\1, " before "${before}")
string(REGEX REPLACE " 0([1-9]), " " \\1, " after "${after}")
foreach(name IN ITEMS without_git without_history)
    if(NOT "${${name}_date}" STREQUAL ".Dd ${before}" AND NOT "${${name}_date}" STREQUAL ".Dd ${after}")
        message(FATAL_ERROR "${name}: the page reads '${${name}_date}', not the build's date '${before}'")
    endif()
    message(STATUS "${name}: ${${name}_date}")
endforeach()
foreach(case IN ITEMS "without_git;git not found (Debian: git)" "without_history;no git history")
    list(GET case 0 name)
    list(GET case 1 text)
    says("${name}: the page's build" "${${name}_said}" "${text}")
endforeach()
file(REMOVE_RECURSE "${WORK}")
