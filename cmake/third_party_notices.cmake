# The notices that the licences of the libraries linked into the program ask
# for, from the GNU linker's map of its link (-Wl,-Map), written after every
# link of the program into OUTPUT_DIR:
#
#   THIRD-PARTY-NOTICES  what the program contains of each library, the Debian
#                        package, source package and version of each part,
#                        how to relink it with a changed GNU C Library, and
#                        each library's licence text
#   debian.cmake         for a static program, Built-Using: the Debian
#                        sources of its parts, which debian/rules gives
#                        dh_gencontrol
#
# What the program contains: every object file the map loads (start files),
# and every archive member it takes from an archive, bar the project's own
# files (relative paths, or under BINARY_DIR). Shared libraries are loaded,
# not contained. Each file is mapped to its package with `dpkg -S`, and the
# package to its source and version with dpkg-query, as installed now; the
# library each part belongs to is told by its package and its name, so any
# GNU toolchain of Debian's (native, cross or MinGW-w64) is read the same way.
#
#   cmake -DMAP=<file> -DOUTPUT_DIR=<dir> -DBINARY_DIR=<dir> -DPROGRAM=<name>
#         -DRELEASE=<name-version> -DSYSTEM=<system-processor> -DSTATIC=<bool>
#         -P third_party_notices.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${MAP}")
    message(FATAL_ERROR "vector_demo: the linker wrote no map ${MAP}; the notices need it")
endif()
file(REAL_PATH "${BINARY_DIR}" binary_dir)

# The toolchain's files in the program: path -> the archive's members taken.
file(STRINGS "${MAP}" lines)
set(files "")
set(section "")
foreach(line IN LISTS lines)
    if(line STREQUAL "Archive member included to satisfy reference by file (symbol)")
        set(section members)
        continue()
    elseif(line MATCHES "^(Discarded input sections|Allocating common symbols|Memory Configuration)$")
        set(section "")
        continue()
    endif()
    set(path "")
    if(section STREQUAL "members" AND line MATCHES "^([^ (][^(]*)\\(([^)]+)\\)")
        set(path "${CMAKE_MATCH_1}")
        set(member "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^LOAD (/.*\\.o(bj)?)$")
        set(path "${CMAKE_MATCH_1}")
        set(member "")
    endif()
    if(NOT IS_ABSOLUTE "${path}")
        continue()
    endif()
    file(REAL_PATH "${path}" real)
    string(FIND "${real}/" "${binary_dir}/" at)
    if(at EQUAL 0)
        continue()
    endif()
    string(MAKE_C_IDENTIFIER "${real}" key)
    if(NOT DEFINED members_${key})
        list(APPEND files "${real}")
        set(members_${key} "")
    endif()
    if(member)
        list(APPEND members_${key} "${member}")
    endif()
endforeach()
# The map is read by its headings in the C locale's words, in which the
# program links (CMakeLists.txt). A static link takes archive members, always:
# a map of one that names none was written in other words, and short notices
# are never written, nor are the last link's left to be packed.
set(archived OFF)
foreach(file IN LISTS files)
    string(MAKE_C_IDENTIFIER "${file}" key)
    if(NOT members_${key} STREQUAL "")
        set(archived ON)
    endif()
endforeach()
if(NOT files OR (STATIC AND NOT archived))
    file(REMOVE "${OUTPUT_DIR}/THIRD-PARTY-NOTICES" "${OUTPUT_DIR}/debian.cmake")
endif()
if(NOT files)
    message(FATAL_ERROR "vector_demo: ${MAP} names no file of the toolchain; is it a GNU linker's map?")
endif()
if(STATIC AND NOT archived)
    message(FATAL_ERROR "vector_demo: ${MAP}, the map of a static link, names no archive member "
        "under the heading 'Archive member included to satisfy reference by file (symbol)': "
        "the linker wrote it in another language than the C locale's. Link with LC_ALL=C.")
endif()

# Each file's package, and each package's source and version.
find_program(dpkg dpkg NO_CACHE)
find_program(dpkg_query dpkg-query NO_CACHE)
set(packages "")
if(dpkg AND dpkg_query)
    execute_process(COMMAND ${dpkg} -S ${files} OUTPUT_VARIABLE owners ERROR_QUIET)
    string(REPLACE "\n" ";" owners "${owners}")
    foreach(owner IN LISTS owners)
        if(owner MATCHES "^([^ ,:]+)(:[^ ,:]+)?(, [^:]+)?: (/.*)$")
            string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_4}" key)
            set(package_${key} "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
            list(APPEND packages "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES packages)
endif()
foreach(package IN LISTS packages)
    execute_process(
        COMMAND ${dpkg_query} -W [[-f=${source:Package}\t${source:Version}\t${Version}\t${Package}\n]] ${package}
        OUTPUT_VARIABLE fields OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT fields MATCHES "^([^\t]+)\t([^\t]+)\t([^\t]+)\t([^\t\n]+)$")
        message(FATAL_ERROR "vector_demo: dpkg-query gives no source and version of ${package}")
    endif()
    string(MAKE_C_IDENTIFIER "${package}" id)
    set(source_${id} "${CMAKE_MATCH_1}")
    set(source_version_${id} "${CMAKE_MATCH_2}")
    set(version_${id} "${CMAKE_MATCH_3}")
    set(name_${id} "${CMAKE_MATCH_4}")
endforeach()

# The library each file belongs to, by its package and its name.
set(libraries "")
foreach(file IN LISTS files)
    string(MAKE_C_IDENTIFIER "${file}" key)
    get_filename_component(base "${file}" NAME)
    if(NOT DEFINED package_${key})
        message(FATAL_ERROR "vector_demo: ${file}, linked into ${PROGRAM}, belongs to no installed "
            "Debian package, so its licence is not known; link with Debian's toolchain packages")
    endif()
    set(package "${package_${key}}")
    string(MAKE_C_IDENTIFIER "${package}" id)
    set(source "${source_${id}}")
    set(name "${name_${id}}")
    if(source STREQUAL "glibc" OR name MATCHES "^libc6(-dev)?(-[a-z0-9]+-cross)?$")
        set(library glibc)
    elseif(source MATCHES "^gcc(-[0-9]+)?(-cross)?$|^gcc-mingw-w64$")
        if(base MATCHES "^lib(std|sup)c\\+\\+")
            set(library libstdcxx)
        elseif(base MATCHES "^libssp")
            set(library libssp)
        else()
            set(library libgcc)
        endif()
    elseif(source STREQUAL "mingw-w64")
        if(base MATCHES "^lib(win)?pthread")
            set(library winpthreads)
        else()
            set(library mingw_w64)
        endif()
    else()
        string(MAKE_C_IDENTIFIER "other_${source}" library)
        set(title_${library} "${source}")
    endif()
    if(NOT library IN_LIST libraries)
        list(APPEND libraries ${library})
        set(parts_${library} "")
        set(sources_${library} "")
        set(copyrights_${library} "")
    endif()
    list(LENGTH members_${key} count)
    set(what "${file} (${name} ${version_${id}})")
    if(count GREATER 0)
        # The members, by name, in lines of at most 72 characters.
        list(SORT members_${key})
        string(APPEND what ", ${count} of its members:\n     ")
        set(width 5)
        foreach(member IN LISTS members_${key})
            string(LENGTH " ${member}" length)
            math(EXPR width "${width} + ${length}")
            if(width GREATER 72)
                string(APPEND what "\n     ")
                math(EXPR width "5 + ${length}")
            endif()
            string(APPEND what " ${member}")
        endforeach()
    endif()
    list(APPEND parts_${library} "${what}")
    list(APPEND sources_${library} "${source} ${source_version_${id}}")
    list(APPEND copyrights_${library} "/usr/share/doc/${name}/copyright")
endforeach()

# In the order the notices give them.
set(order glibc libstdcxx libgcc libssp mingw_w64 winpthreads)
set(ordered "")
foreach(library IN LISTS order libraries)
    if(library IN_LIST libraries AND NOT library IN_LIST ordered)
        list(APPEND ordered ${library})
    endif()
endforeach()

set(title_glibc "The GNU C Library (glibc)")
set(title_libstdcxx "The GNU C++ Library (libstdc++)")
set(title_libgcc "The GCC low-level runtime library (libgcc)")
set(title_libssp "The GCC stack protector library (libssp)")
set(title_mingw_w64 "The MinGW-w64 runtime (mingw-w64-crt)")
set(title_winpthreads "The MinGW-w64 POSIX threads library (winpthreads)")
set(gcc_licence "the GNU General Public License, version 3 or later, with the GCC Runtime Library Exception, version 3.1")
set(licence_glibc "the GNU Lesser General Public License, version 2.1 or later")
set(licence_libstdcxx "${gcc_licence}")
set(licence_libgcc "${gcc_licence}")
set(licence_libssp "${gcc_licence}")
set(licence_mingw_w64 "the Zope Public License 2.1 and the other terms of the mingw-w64 project's copyright file")
set(licence_winpthreads "the MIT (Expat) licence and the other terms of the mingw-w64 project's copyright file")

# A text of its own, quoted once.
set(texts "")
function(quote key heading file)
    if(NOT key IN_LIST texts)
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "vector_demo: ${file} is missing; the notices quote it")
        endif()
        file(READ "${file}" text)
        set(text_${key} "${heading}\n(${file})\n\n${text}" PARENT_SCOPE)
        set(texts ${texts} ${key} PARENT_SCOPE)
    endif()
endfunction()

# The GCC Runtime Library Exception, as GCC's copyright file holds it.
function(gcc_exception variable copyright)
    file(READ "${copyright}" text)
    string(FIND "${text}" "GCC RUNTIME LIBRARY EXCEPTION" start)
    set(last "requirements of the license of GCC.\n")
    string(FIND "${text}" "${last}" end)
    if(start LESS 0 OR end LESS start)
        message(FATAL_ERROR "vector_demo: ${copyright} holds no GCC Runtime Library Exception")
    endif()
    string(LENGTH "${last}" length)
    math(EXPR length "${end} + ${length} - ${start}")
    string(SUBSTRING "${text}" ${start} ${length} text)
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

set(notices "")
set(built_using "")
foreach(library IN LISTS ordered)
    list(REMOVE_DUPLICATES sources_${library})
    list(REMOVE_DUPLICATES copyrights_${library})
    list(GET copyrights_${library} 0 copyright)
    list(JOIN sources_${library} ", " sources)
    list(JOIN parts_${library} "\n    " parts)
    if(NOT DEFINED licence_${library})
        set(licence_${library} "the terms of its Debian copyright file, quoted below")
    endif()
    string(APPEND notices
        "${title_${library}}\n"
        "  Licence: ${licence_${library}}\n"
        "  Built from the Debian source package ${sources}\n"
        "  Parts in the program:\n"
        "    ${parts}\n\n")
    foreach(source IN LISTS sources_${library})
        string(REPLACE " " ";" pair "${source}")
        list(GET pair 0 name)
        list(GET pair 1 version)
        list(APPEND built_using "${name} (= ${version})")
    endforeach()

    if(library STREQUAL "glibc")
        quote(lgpl "The GNU Lesser General Public License, version 2.1" /usr/share/common-licenses/LGPL-2.1)
        quote(glibc "The GNU C Library's copyright file" "${copyright}")
    elseif(library MATCHES "^lib(stdcxx|gcc|ssp)$")
        quote(gpl "The GNU General Public License, version 3" /usr/share/common-licenses/GPL-3)
        if(NOT "gcc_exception" IN_LIST texts)
            gcc_exception(exception "${copyright}")
            set(text_gcc_exception "The GCC Runtime Library Exception, version 3.1\n(${copyright})\n\n${exception}")
            list(APPEND texts gcc_exception)
        endif()
    else()
        string(MAKE_C_IDENTIFIER "copyright_${copyright}" key)
        quote(${key} "${title_${library}}: its Debian copyright file" "${copyright}")
    endif()
endforeach()
list(REMOVE_DUPLICATES built_using)

if(STATIC)
    set(linked "linked statically: it contains parts of the libraries below,")
else()
    set(linked "linked against the system's shared libraries, which it does not
contain: it contains only the parts below, which the toolchain links into
every program,")
endif()
set(text "${RELEASE}, ${SYSTEM}: the notices of the libraries in ${PROGRAM}

${PROGRAM} is the project's own code, under the MIT licence in LICENSE,
${linked}
each under its own licence, whose text is quoted at the end. The parts are
read from the linker's map of this build, and each part's Debian package,
source package and version from dpkg, as installed when it was built.

${notices}")
# A program linked against the shared GNU C Library takes a changed one as
# it is; a static one has to be linked anew.
# The presets build into build/<preset>: this build's folder names its own.
# A release preset builds the program of the preset it is named after, with
# no tests: the README's set-up commands, which the text names, use that one.
get_filename_component(preset "${BINARY_DIR}" NAME)
string(REGEX REPLACE "^release-" "" preset "${preset}")
if(STATIC AND "glibc" IN_LIST ordered)
    string(APPEND text "Relinking with a changed GNU C Library

The GNU Lesser General Public License lets you link ${PROGRAM} with your own
version of the GNU C Library. The release's source archive,
${RELEASE}-Source.tar.gz, holds everything else the program is made from:
1. Build your library and install it where the compiler finds it (its
   static archives and start files, as Debian's libc6-dev installs them),
   or keep it in a folder of its own, DIR.
2. Unpack the source archive and, in its folder, run the README's set-up
   commands; with DIR, add it to the configure command:
       cmake --preset ${preset}
       cmake --build --preset ${preset}
   or
       cmake --preset ${preset} \"-DCMAKE_EXE_LINKER_FLAGS=-B DIR -L DIR\"
       cmake --build --preset ${preset}
3. build/${preset}/${PROGRAM} is then the program linked with your library.

")
endif()
string(APPEND text "Licence texts\n")
foreach(key IN LISTS texts)
    string(APPEND text "\n======================================================================\n${text_${key}}")
endforeach()

file(MAKE_DIRECTORY "${OUTPUT_DIR}")
file(WRITE "${OUTPUT_DIR}/THIRD-PARTY-NOTICES.new" "${text}")
file(COPY_FILE "${OUTPUT_DIR}/THIRD-PARTY-NOTICES.new" "${OUTPUT_DIR}/THIRD-PARTY-NOTICES" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT_DIR}/THIRD-PARTY-NOTICES.new")

if(NOT STATIC)
    set(built_using "")
endif()
list(JOIN built_using ", " built_using)
file(WRITE "${OUTPUT_DIR}/debian.cmake"
    "# Written by third_party_notices.cmake from the linker's map of ${PROGRAM}.\n"
    "set(third_party_built_using [==[${built_using}]==])\n")
