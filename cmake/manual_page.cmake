# Completes the manual page: its version, and its date, the release's time
# (release_time.cmake) as mdoc writes it, "December 5, 2026", in UTC whatever
# the time zone. Without a release time (no git, no history, no
# SOURCE_DATE_EPOCH) the page carries the build's date. Run at every build; the
# page is rewritten only when it changes.
#
#   cmake -DTEMPLATE=<page.in> -DOUTPUT=<page> -DSOURCE_DIR=<dir> -DPROJECT_VERSION=<version>
#         -P manual_page.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/release_time.cmake)

vector_demo_release_time(time "${SOURCE_DIR}" REASON reason)
if(time STREQUAL "")
    message(STATUS "vector_demo: ${reason}, and no SOURCE_DATE_EPOCH: the manual page carries the build's date")
    string(TIMESTAMP time "%s" UTC)
endif()
set(ENV{SOURCE_DATE_EPOCH} ${time})
string(TIMESTAMP month "%B" UTC)
string(TIMESTAMP day "%d" UTC)
string(TIMESTAMP year "%Y" UTC)
string(REGEX REPLACE "^0" "" day "${day}")  # 5, not 05
set(VECTOR_DEMO_PAGE_DATE "${month} ${day}, ${year}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
