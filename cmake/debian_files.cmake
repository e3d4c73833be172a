# The Debian package's own files, made when the package is made (the debian
# install component, which only the deb package preset installs), from the
# project's files and the release's time (release_time.cmake):
#
#   share/man/man1/vector_demo.1.gz         the manual page, gzip -9n
#   share/doc/vector-demo/copyright         LICENSE, in Debian's machine-readable format
#   share/doc/vector-demo/changelog.Debian.gz
#   share/doc/vector-demo/README.md
#   share/lintian/overrides/vector-demo     what lintian reports by design, and why
#
#   vector_demo_debian_files(SOURCE_DIR <dir> WORK_DIR <dir> PAGE <file> PACKAGE <name>
#       VERSION <version> MAINTAINER <name <address>> STATIC <bool>)
#
# Called from the install script, so the files go where that install puts them.

include(${CMAKE_CURRENT_LIST_DIR}/release_time.cmake)

# gzip -9n: the smallest form, without the name or the time of the file.
function(vector_demo_gzip input output)
    execute_process(
        COMMAND gzip -9n -c "${input}"
        OUTPUT_FILE "${output}"
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "vector_demo: gzip -9n of ${input} ended with '${status}'")
    endif()
endfunction()

# copyright-format 1.0 from LICENSE: its copyright line, and its text after
# that line as the licence's text (Debian calls the MIT licence Expat).
function(vector_demo_debian_copyright license output maintainer)
    file(STRINGS "${license}" lines ENCODING UTF-8)
    set(holder "")
    set(text "")
    foreach(line IN LISTS lines)
        if(holder STREQUAL "")
            if(line MATCHES "^Copyright \\([cC]\\) (.+)$")
                set(holder "${CMAKE_MATCH_1}")
            endif()
        elseif(line STREQUAL "")
            string(APPEND text " .\n")
        else()
            string(APPEND text " ${line}\n")
        endif()
    endforeach()
    if(holder STREQUAL "" OR text STREQUAL "")
        message(FATAL_ERROR "vector_demo: ${license} has no line 'Copyright (c) ...' followed by the licence")
    endif()
    string(REGEX REPLACE "^ \\.\n" "" text "${text}")
    file(WRITE "${output}"
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        "Upstream-Name: vector_demo\n"
        "Upstream-Contact: ${maintainer}\n"
        "\n"
        "Files: *\n"
        "Copyright: ${holder}\n"
        "License: Expat\n"
        "${text}")
endfunction()

function(vector_demo_debian_files)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "SOURCE_DIR;WORK_DIR;PAGE;PACKAGE;VERSION;MAINTAINER;STATIC" "")
    set(work "${arg_WORK_DIR}")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")

    vector_demo_gzip("${arg_PAGE}" "${work}/vector_demo.1.gz")
    vector_demo_debian_copyright("${arg_SOURCE_DIR}/LICENSE" "${work}/copyright" "${arg_MAINTAINER}")

    # The changelog's one entry, dated at the release's time.
    vector_demo_release_time(time "${arg_SOURCE_DIR}")
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} ${time})
    string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
    file(WRITE "${work}/changelog.Debian"
        "${arg_PACKAGE} (${arg_VERSION}) unstable; urgency=medium\n"
        "\n"
        "  * The first package of vector_demo.\n"
        "\n"
        " -- ${arg_MAINTAINER}  ${date}\n")
    vector_demo_gzip("${work}/changelog.Debian" "${work}/changelog.Debian.gz")

    set(overrides
        "# The first package of the program: there is no bug for it to close.\n"
        "${arg_PACKAGE}: initial-upload-closes-no-bugs\n")
    if(arg_STATIC)
        list(APPEND overrides
            "# Linked statically by design: one self-contained file that starts fast,\n"
            "# with nothing to find at start-up.\n"
            "${arg_PACKAGE}: statically-linked-binary\n")
    endif()
    string(JOIN "" overrides ${overrides})
    file(WRITE "${work}/lintian-overrides" "${overrides}")
    file(RENAME "${work}/lintian-overrides" "${work}/${arg_PACKAGE}")

    file(INSTALL "${work}/vector_demo.1.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/man/man1")
    file(INSTALL "${work}/copyright" "${work}/changelog.Debian.gz" "${arg_SOURCE_DIR}/README.md"
        DESTINATION "${CMAKE_INSTALL_PREFIX}/share/doc/${arg_PACKAGE}")
    file(INSTALL "${work}/${arg_PACKAGE}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/lintian/overrides")
endfunction()
