# Completes the manual page: its version, and its date as mdoc writes it,
# "December 5, 2026", in UTC whatever the time zone. The date is the
# release's: SOURCE_DATE_EPOCH when it is set, as the package builds set it
# (release/make, and dpkg-buildpackage alone, from debian/changelog's latest
# entry); otherwise that entry's date itself, as dpkg-parsechangelog gives
# it (-STimestamp), so that a developer's page is dated by the changelog too;
# otherwise, in sources without debian/changelog or on a system without
# dpkg-parsechangelog, now. A time given is a plain decimal number of seconds
# (no sign, space, fraction or leading zero, at most the end of the year
# 9999), as GCC and dpkg take it; anything else, SOURCE_DATE_EPOCH set to
# nothing or an entry's date that dpkg-parsechangelog cannot read included,
# is most likely a time gone missing, and stops the build, named. The page
# is rewritten only when it changes.
#
# With DEPFILE it also writes there, as a make rule for OUTPUT, the template
# and debian/changelog when there is one, so that a build completes the page
# again when the changelog changes.
#
#   cmake -DTEMPLATE=<page.in> -DOUTPUT=<page> -DSOURCE_DIR=<dir> -DPROJECT_VERSION=<version>
#         [-DDEPFILE=<file>] -P manual_page.cmake

cmake_minimum_required(VERSION 3.25)

set(changelog "${SOURCE_DIR}/debian/changelog")
find_program(parsechangelog dpkg-parsechangelog)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(time "$ENV{SOURCE_DATE_EPOCH}")
    set(origin SOURCE_DATE_EPOCH)
    set(remedy "Give the time so, or unset SOURCE_DATE_EPOCH.")
elseif(EXISTS "${changelog}" AND parsechangelog)
    execute_process(COMMAND "${parsechangelog}" -l "${changelog}" -S Timestamp
        OUTPUT_VARIABLE time ERROR_VARIABLE said RESULT_VARIABLE status
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "vector_demo: dpkg-parsechangelog cannot read ${changelog} "
            "(it ended with '${status}'):\n${said}")
    endif()
    set(origin "${changelog}'s latest entry")
    set(remedy "Date the entry as dch does, in the form of date -R "
        "(such as 'Sat, 05 Dec 2026 02:00:00 +0000'), two spaces after the maintainer.\n${said}")
else()
    string(TIMESTAMP time "%s" UTC)
    set(origin "the clock")
    set(remedy "")
endif()
string(LENGTH "${time}" digits)
if(NOT time MATCHES "^(0|[1-9][0-9]*)$" OR digits GREATER 12
        OR (digits EQUAL 12 AND time STRGREATER "253402300799"))
    message(FATAL_ERROR "vector_demo: the release time from ${origin} is '${time}', "
        "not a plain decimal number of seconds since 1970-01-01 00:00 UTC (such as 1796436000: "
        "digits only, no sign, space, fraction or leading zero, at most 253402300799). "
        ${remedy})
endif()

set(ENV{SOURCE_DATE_EPOCH} ${time})
string(TIMESTAMP month "%B" UTC)
string(TIMESTAMP day "%d" UTC)
string(TIMESTAMP year "%Y" UTC)
string(REGEX REPLACE "^0" "" day "${day}")  # 5, not 05
set(VECTOR_DEMO_PAGE_DATE "${month} ${day}, ${year}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)

if(DEPFILE)
    # Make's quoting: a space or a # in a path goes behind a backslash. The
    # template stands in the rule always: CMake gives Ninja no depfile of a
    # rule without inputs, and Ninja would then complete the page at every
    # build.
    set(paths "${OUTPUT}" "${TEMPLATE}")
    if(EXISTS "${changelog}")
        list(APPEND paths "${changelog}")
    endif()
    list(TRANSFORM paths REPLACE "([ #])" "\\\\\\1")
    list(POP_FRONT paths target)
    list(JOIN paths " " inputs)
    file(WRITE "${DEPFILE}" "${target}: ${inputs}\n")
endif()
