# The Debian package's own files, made when the package is made (the debian
# install component, which only the deb package preset installs), from the
# project's files and the release's time (release_time.cmake):
#
#   share/man/man1/vector_demo.1.gz         the manual page, gzip -9n
#   share/doc/vector-demo/copyright         LICENSE and the licences of the libraries
#                                           in the program, in Debian's machine-readable
#                                           format
#   share/doc/vector-demo/changelog.Debian.gz
#   share/doc/vector-demo/README.md.gz
#   share/doc/vector-demo/THIRD-PARTY-NOTICES.gz
#   share/lintian/overrides/vector-demo     what lintian reports by design, and why
#
# Documents go gzip -9n, as Debian's policy asks of those over 4 kB; the
# copyright file stays as it is, as the policy asks. The installed program
# loses its .comment section (the compilers' names), as dh_strip strips it.
#
#   vector_demo_debian_files(SOURCE_DIR <dir> WORK_DIR <dir> PAGE <file>
#       NOTICES_DIR <dir> OBJCOPY <program> PACKAGE <name> VERSION <version>
#       MAINTAINER <name <address>> STATIC <bool>)
#
# NOTICES_DIR is where the program's link wrote its notices
# (third_party_notices.cmake). Called from the install script, after the
# program's own install, so the files go where that install puts them.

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
# that line as the licence's text (Debian calls the MIT licence Expat); then
# the program, which holds the libraries linked into it as well, under each
# of their licences (NOTICES, the notices' debian.cmake). Its texts are
# joined as strings, never as CMake lists, which take each ';' in a text for
# a separator and drop it.
function(vector_demo_debian_copyright license output maintainer notices)
    # Debian's form of a licence's text: each line after one space, an empty
    # line as " .", and no empty line at either end.
    file(READ "${license}" text)
    set(holder "")
    if(text MATCHES "(^|\n)Copyright \\([cC]\\) ([^\n]+)\n(.*)$")
        set(holder "${CMAKE_MATCH_2}")
        string(REGEX REPLACE "^\n+|\n+$" "" text "${CMAKE_MATCH_3}")
    endif()
    if(holder STREQUAL "" OR text STREQUAL "")
        message(FATAL_ERROR "vector_demo: ${license} has no line 'Copyright (c) ...' followed by the licence")
    endif()
    string(REPLACE "\n" "\n " text " ${text}\n")
    # Twice, for the second of two empty lines in a row.
    string(REPLACE "\n \n" "\n .\n" text "${text}")
    string(REPLACE "\n \n" "\n .\n" text "${text}")
    include("${notices}")
    if(third_party_libraries STREQUAL "")
        set(program "")
    else()
        string(CONCAT program
            "Files: usr/bin/vector_demo\n"
            "Copyright: ${holder}\n"
            "           ${third_party_holders}\n"
            "License: Expat and ${third_party_licences}\n"
            "Comment: The installed program: the project's code, and the parts of the\n"
            " libraries that it is linked with. THIRD-PARTY-NOTICES.gz beside this file\n"
            " names each part, the Debian source package and version it was built from\n"
            " and, for the GNU C Library, how to relink the program with another.\n"
            "\n")
    endif()
    set(paragraphs "")
    if(NOT third_party_paragraphs STREQUAL "")
        set(paragraphs "\n${third_party_paragraphs}")
    endif()
    string(CONCAT copyright
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        "Upstream-Name: vector_demo\n"
        "Upstream-Contact: ${maintainer}\n"
        "\n"
        "Files: *\n"
        "Copyright: ${holder}\n"
        "License: Expat\n"
        "\n"
        "${program}"
        "License: Expat\n"
        "${text}"
        "${paragraphs}")
    file(WRITE "${output}" "${copyright}")
endfunction()

function(vector_demo_debian_files)
    cmake_parse_arguments(PARSE_ARGV 0 arg ""
        "SOURCE_DIR;WORK_DIR;PAGE;NOTICES_DIR;OBJCOPY;PACKAGE;VERSION;MAINTAINER;STATIC" "")
    set(work "${arg_WORK_DIR}")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")

    vector_demo_gzip("${arg_PAGE}" "${work}/vector_demo.1.gz")
    vector_demo_debian_copyright("${arg_SOURCE_DIR}/LICENSE" "${work}/copyright" "${arg_MAINTAINER}"
        "${arg_NOTICES_DIR}/debian.cmake")
    vector_demo_gzip("${arg_SOURCE_DIR}/README.md" "${work}/README.md.gz")
    vector_demo_gzip("${arg_NOTICES_DIR}/THIRD-PARTY-NOTICES" "${work}/THIRD-PARTY-NOTICES.gz")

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

    string(CONCAT overrides
        "# The first package of the program: there is no bug for it to close.\n"
        "${arg_PACKAGE}: initial-upload-closes-no-bugs\n")
    if(arg_STATIC)
        string(APPEND overrides
            "# Linked statically by design: one self-contained file that starts fast,\n"
            "# with nothing to find at start-up.\n"
            "${arg_PACKAGE}: statically-linked-binary\n")
    endif()
    if(NOT arg_STATIC)
        string(APPEND overrides
            "# Linked against the shared C library, the program calls memcpy, memmove\n"
            "# and memset unchecked where their sizes are known only as it runs (the\n"
            "# vector's), which _FORTIFY_SOURCE cannot check; a build that is not\n"
            "# optimised is not fortified at all.\n"
            "${arg_PACKAGE}: hardening-no-fortify-functions [usr/bin/vector_demo]\n")
    endif()
    file(WRITE "${work}/lintian-overrides" "${overrides}")
    file(RENAME "${work}/lintian-overrides" "${work}/${arg_PACKAGE}")

    file(INSTALL "${work}/vector_demo.1.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/man/man1")
    file(INSTALL "${work}/copyright" "${work}/changelog.Debian.gz" "${work}/README.md.gz"
            "${work}/THIRD-PARTY-NOTICES.gz"
        DESTINATION "${CMAKE_INSTALL_PREFIX}/share/doc/${arg_PACKAGE}")
    file(INSTALL "${work}/${arg_PACKAGE}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/lintian/overrides")

    set(program "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/vector_demo")
    if(NOT EXISTS "${program}" OR NOT arg_OBJCOPY)
        message(FATAL_ERROR "vector_demo: no ${program}, or no objcopy to take its .comment out")
    endif()
    execute_process(COMMAND "${arg_OBJCOPY}" --remove-section=.comment "${program}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "vector_demo: objcopy --remove-section=.comment ${program} ended with '${status}'")
    endif()
endfunction()
