# The release's files, by name, for the version VERSION: the one list of
# them. SHA256SUMS and the build record list those of them that exist in the
# package folder, and nothing else there (release_packages.cmake).
#
#   vector_demo_release_names(<variable> <version>)
#
# The build record, vector_demo-<version>.buildinfo, names the Debian packages
# that made each file, with their installed versions (vector_demo_release_tools,
# below).
#
# Run as a script, it prints the names, one a line, for the release checks,
# or with FOLDER writes the record and SHA256SUMS there (vector_demo_write_record,
# below), for the Debian packages' run (release/debs):
#
#   cmake -DVERSION=<version> -P release_files.cmake
#   cmake -DFOLDER=<dir> -DVERSION=<version> -DSOURCE_DIR=<dir> -DBUILD=<dir>
#         "-DMADE=<file>;..." -P release_files.cmake

function(vector_demo_release_names variable version)
    set(${variable}
        vector_demo-${version}-Linux-x86_64.tar.gz
        vector-demo_${version}-1_amd64.deb
        vector_demo-${version}-Windows-x86_64.zip
        vector_demo-${version}-Source.tar.gz
        vector_demo-${version}-Linux-aarch64.tar.gz
        vector-demo_${version}-1_arm64.deb
        vector_demo-${version}.buildinfo
        PARENT_SCOPE)
endfunction()

# The Debian packages that made the files are read off this machine, not
# listed by hand: the packages that own every program that made them, each
# link on the way to the program's file (c++ is g++'s link to g++-12's
# driver), and every shared library those programs load (ldd), and, for a
# program, every header its objects include (Ninja's record of them) and
# every file its link loads (the linker's map). The programs are those of the
# program's build commands (ninja -t commands), the shell that Ninja runs
# them with, the compiler driver's own (cc1plus, as, collect2, ld and its
# plugin), and those that the packing calls, by the files' kinds:
#
#   every file       CMake and CPack (with CMake's modules), tar, gzip, the
#                    normalising chmod, find and touch, and dpkg-query, which
#                    writes the record
#   a program        the build's strip (CPACK_STRIP_FILES)
#   a Debian package dpkg-buildpackage and the rest of dpkg-dev that it
#                    runs, debhelper's dh (and its dh_* and their perl, make
#                    for debian/rules), dh_strip_nondeterminism, man (which
#                    dh_installman re-encodes the page with) and dpkg-deb
#   the zip          zip
#   the source       git
#
# A program is read from its build's folder: the one that cpack packs now, or
# for the release's other files there, the folder that the release presets
# build it in (CMakePresets.json).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/release_time.cmake)

set(VECTOR_DEMO_PACKING_ALL cmake cpack tar gzip chmod find touch dpkg-query)
set(VECTOR_DEMO_PACKING_DEB dpkg-buildpackage dpkg-genbuildinfo dpkg-gencontrol dpkg-deb
    dh dh_strip_nondeterminism make perl man)
set(VECTOR_DEMO_PACKING_ZIP zip)
set(VECTOR_DEMO_PACKING_SOURCE git)

# The configure preset whose build makes the release file NAME (a release
# preset, as the release workflows and debian/rules build), or "" for the
# source archive, which no build makes.
function(vector_demo_release_preset variable name)
    if(name MATCHES "-Linux-x86_64\\.tar\\.gz$|_amd64\\.deb$")
        set(preset release-default)
    elseif(name MATCHES "-Linux-aarch64\\.tar\\.gz$|_arm64\\.deb$")
        set(preset release-arm64)
    elseif(name MATCHES "-Windows-x86_64\\.zip$")
        set(preset release-windows)
    else()
        set(preset "")
    endif()
    set(${variable} "${preset}" PARENT_SCOPE)
endfunction()

# The folder that the configure preset PRESET of SOURCE_DIR builds in.
function(vector_demo_preset_folder variable source_dir preset)
    file(READ "${source_dir}/CMakePresets.json" presets)
    string(JSON count LENGTH "${presets}" configurePresets)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON name GET "${presets}" configurePresets ${index} name)
        if(name STREQUAL preset)
            string(JSON folder GET "${presets}" configurePresets ${index} binaryDir)
            string(REPLACE "\${sourceDir}" "${source_dir}" folder "${folder}")
            set(${variable} "${folder}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "vector_demo: CMakePresets.json has no configure preset ${preset}")
endfunction()

# The programs that the build in FOLDER calls to make its program, and the
# files of the system that go into the program: headers and linked files.
function(vector_demo_build_inputs programs_variable files_variable folder)
    set(cache "${folder}/CMakeCache.txt")
    set(map "${folder}/vector_demo.map")
    if(NOT EXISTS "${cache}" OR NOT EXISTS "${map}")
        get_filename_component(preset "${folder}" NAME)
        message(FATAL_ERROR "vector_demo: the build record reads the build in ${folder}, "
            "which has no program; run its workflow first (cmake --workflow --preset ${preset})")
    endif()
    file(STRINGS "${cache}" entries REGEX "^(CMAKE_MAKE_PROGRAM|CMAKE_STRIP|CMAKE_OBJCOPY|CMAKE_HOME_DIRECTORY):")
    foreach(entry IN LISTS entries)
        string(REGEX MATCH "^([A-Z_]+):[A-Z]+=(.*)$" entry "${entry}")
        set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endforeach()
    file(REAL_PATH "${CMAKE_HOME_DIRECTORY}" own)

    # Ninja runs each command with the shell; each command's program is the
    # first word of each of its steps.
    set(programs /bin/sh "${CMAKE_MAKE_PROGRAM}" "${CMAKE_STRIP}" "${CMAKE_OBJCOPY}")
    execute_process(COMMAND "${CMAKE_MAKE_PROGRAM}" -C "${folder}" -t commands vector_demo
        OUTPUT_VARIABLE commands RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "vector_demo: ninja -t commands vector_demo ended with '${status}' in ${folder}")
    endif()
    string(REGEX MATCHALL "(^|\n|&& )/[^ \n]+" words "${commands}")
    set(drivers "")
    foreach(word IN LISTS words)
        string(REGEX REPLACE "^(\n|&& )" "" word "${word}")
        list(APPEND programs "${word}")
        if(word MATCHES "(^|[-/])[cg]\\+\\+(-[0-9]+)?(-posix|-win32)?$")
            list(APPEND drivers "${word}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES drivers)
    if(NOT drivers)
        message(FATAL_ERROR "vector_demo: no C++ compiler in the commands of the build in ${folder}")
    endif()
    foreach(driver IN LISTS drivers)
        foreach(part IN ITEMS cc1plus as collect2 ld)
            execute_process(COMMAND "${driver}" -print-prog-name=${part}
                OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
            if(NOT IS_ABSOLUTE "${path}")
                find_program(path_${part} "${part}" NO_CACHE)
                set(path "${path_${part}}")
            endif()
            list(APPEND programs "${path}")
        endforeach()
        execute_process(COMMAND "${driver}" -print-file-name=liblto_plugin.so
            OUTPUT_VARIABLE plugin OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(IS_ABSOLUTE "${plugin}")
            list(APPEND programs "${plugin}")
        endif()
    endforeach()

    # The headers that the program's objects include, as Ninja has them.
    execute_process(COMMAND "${CMAKE_MAKE_PROGRAM}" -C "${folder}" -t inputs vector_demo
        OUTPUT_VARIABLE inputs)
    string(REGEX MATCHALL "[^\n]+\\.o(bj)?(\n|$)" objects "${inputs}")
    string(REPLACE "\n" "" objects "${objects}")
    execute_process(COMMAND "${CMAKE_MAKE_PROGRAM}" -C "${folder}" -t deps ${objects}
        OUTPUT_VARIABLE deps)
    string(REGEX MATCHALL "\n +/[^\n]+" headers "${deps}")
    # And every file the link loads.
    file(STRINGS "${map}" loaded REGEX "^LOAD /")
    string(REGEX REPLACE "(^|;)LOAD " "\\1" loaded "${loaded}")
    set(files "")
    foreach(file IN LISTS headers loaded)
        string(STRIP "${file}" file)
        file(REAL_PATH "${file}" real)
        string(FIND "${real}/" "${own}/" at)
        if(NOT at EQUAL 0)
            list(APPEND files "${file}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES programs)
    list(REMOVE_DUPLICATES files)
    set(${programs_variable} ${programs} PARENT_SCOPE)
    set(${files_variable} ${files} PARENT_SCOPE)
endfunction()

# The Debian packages that own the files PATHS..., each path through every
# link on its way to its file, each once, without the machine's architecture.
# A path that no package owns fails: nobody could install it.
function(vector_demo_path_packages variable)
    set(queries "")
    set(index 0)
    foreach(path IN LISTS ARGN)
        set(hop "${path}")
        set(hops_${index} "")
        foreach(step RANGE 16)
            file(REAL_PATH "${hop}" real)
            list(APPEND hops_${index} "${hop}" "${real}")
            if(NOT IS_SYMLINK "${hop}")
                break()
            endif()
            file(READ_SYMLINK "${hop}" target)
            if(NOT IS_ABSOLUTE "${target}")
                get_filename_component(dir "${hop}" DIRECTORY)
                set(target "${dir}/${target}")
            endif()
            cmake_path(NORMAL_PATH target OUTPUT_VARIABLE hop)
        endforeach()
        # dpkg has each file by the path its package gives, which on a merged
        # /usr is /bin/tar where the file is /usr/bin/tar, and the reverse.
        set(aliases "")
        foreach(hop IN LISTS hops_${index})
            if(hop MATCHES "^/usr(/(bin|sbin|lib[^/]*)/.*)$")
                list(APPEND aliases "${CMAKE_MATCH_1}")
            elseif(hop MATCHES "^/(bin|sbin|lib[^/]*)/")
                list(APPEND aliases "/usr${hop}")
            endif()
        endforeach()
        list(APPEND hops_${index} ${aliases})
        list(REMOVE_DUPLICATES hops_${index})
        list(APPEND queries ${hops_${index}})
        math(EXPR index "${index} + 1")
    endforeach()
    list(REMOVE_DUPLICATES queries)
    # In English whatever the builder's language: dpkg names its diversions
    # in it.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C --unset=LANGUAGE dpkg-query --search ${queries}
        OUTPUT_VARIABLE owners ERROR_QUIET)
    execute_process(COMMAND dpkg --print-architecture
        OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE "\n" ";" owners "${owners}")
    foreach(owner IN LISTS owners)
        if(owner MATCHES "^diversion by " OR NOT owner MATCHES "^([^/]+): (/.*)$")
            continue()
        endif()
        string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_2}" key)
        string(REPLACE ", " ";" names "${CMAKE_MATCH_1}")
        list(TRANSFORM names REPLACE ":${architecture}$" "")
        list(APPEND owners_${key} ${names})
    endforeach()
    set(packages "")
    set(index 0)
    foreach(path IN LISTS ARGN)
        set(found "")
        foreach(hop IN LISTS hops_${index})
            string(MAKE_C_IDENTIFIER "${hop}" key)
            list(APPEND found ${owners_${key}})
        endforeach()
        if(NOT found)
            message(FATAL_ERROR "vector_demo: ${path}, which makes the release files, "
                "belongs to no installed Debian package")
        endif()
        list(APPEND packages ${found})
        math(EXPR index "${index} + 1")
    endforeach()
    list(REMOVE_DUPLICATES packages)
    set(${variable} ${packages} PARENT_SCOPE)
endfunction()

# The shared libraries that the programs PROGRAMS... load, as ldd has them:
# their own, not those that the environment adds (LD_PRELOAD, as faketime
# sets it, or LD_LIBRARY_PATH).
function(vector_demo_shared_libraries variable)
    set(libraries "")
    foreach(program IN LISTS ARGN)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_PRELOAD --unset=LD_LIBRARY_PATH ldd "${program}"
            OUTPUT_VARIABLE loads ERROR_QUIET RESULT_VARIABLE status)
        if(status EQUAL 0)
            string(REGEX MATCHALL "(=> |\t)/[^ \n]+" loads "${loads}")
            list(TRANSFORM loads REPLACE "^(=> |\t)" "")
            list(APPEND libraries ${loads})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES libraries)
    set(${variable} ${libraries} PARENT_SCOPE)
endfunction()

# vector_demo_release_tools(<variable> <source_dir> <folder> <made>... NAMES <name>...)
#
#   the Debian packages that made the release files <name>..., each once,
#   sorted; the files <made>... are cpack's of the build in <folder>.
function(vector_demo_release_tools variable source_dir folder)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "NAMES")
    set(made ${arg_UNPARSED_ARGUMENTS})
    set(commands ${VECTOR_DEMO_PACKING_ALL})
    set(programs "")
    set(files "${CMAKE_ROOT}")
    set(folders "")
    foreach(name IN LISTS arg_NAMES)
        vector_demo_release_preset(preset "${name}")
        if(name MATCHES "\\.deb$")
            list(APPEND commands ${VECTOR_DEMO_PACKING_DEB})
        elseif(name MATCHES "\\.zip$")
            list(APPEND commands ${VECTOR_DEMO_PACKING_ZIP})
        elseif(preset STREQUAL "")
            list(APPEND commands ${VECTOR_DEMO_PACKING_SOURCE})
        endif()
        if(NOT preset STREQUAL "")
            if(name IN_LIST made)
                set(build "${folder}")
            else()
                vector_demo_preset_folder(build "${source_dir}" ${preset})
            endif()
            string(MAKE_C_IDENTIFIER "${build}" key)
            if(NOT DEFINED inputs_${key})
                vector_demo_build_inputs(programs_${key} files_${key} "${build}")
                set(inputs_${key} ON)
                list(APPEND programs ${programs_${key}})
                list(APPEND files ${files_${key}})
            endif()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES commands)
    foreach(command IN LISTS commands)
        find_program(program_${command} ${command} NO_CACHE)
        if(NOT program_${command})
            message(FATAL_ERROR "vector_demo: ${command} is missing, needed to pack the release")
        endif()
        list(APPEND programs "${program_${command}}")
    endforeach()
    list(REMOVE_DUPLICATES programs)
    vector_demo_shared_libraries(libraries ${programs})
    vector_demo_path_packages(packages ${programs} ${libraries} ${files})
    list(SORT packages)
    set(${variable} ${packages} PARENT_SCOPE)
endfunction()

# vector_demo_write_record(FOLDER <dir> VERSION <version> SOURCE_DIR <dir>
#     BUILD <dir> MADE <file>...)
#
# Writes in FOLDER, for the release's files there and the new files MADE...
# (which the build in BUILD made, and which may lie elsewhere until they are
# moved there), each once:
#
# - vector_demo-<version>.buildinfo, the build record, after Debian's
#   .buildinfo: the release time, the SHA-256 and size of each file, and the
#   exact installed Debian version of every package that made them (a
#   package of two architectures, once);
# - SHA256SUMS, the SHA-256 of each of those files and of the build record,
#   by bare name.
#
# A work tree packed as it is (VECTOR_DEMO_PACK_WORK_TREE, one_commit.cmake)
# is no release: it writes neither.
function(vector_demo_write_record)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "FOLDER;VERSION;SOURCE_DIR;BUILD" "MADE")
    if(NOT "$ENV{VECTOR_DEMO_PACK_WORK_TREE}" STREQUAL "")
        return()
    endif()
    set(folder "${arg_FOLDER}")
    set(names "")
    foreach(package IN LISTS arg_MADE)
        get_filename_component(name "${package}" NAME)
        set(path_${name} "${package}")
        list(APPEND names "${name}")
    endforeach()
    vector_demo_release_names(release ${arg_VERSION})
    set(record_name vector_demo-${arg_VERSION}.buildinfo)
    list(REMOVE_ITEM release ${record_name})
    set(listed "")
    foreach(name IN LISTS release)
        if(name IN_LIST names)
            list(APPEND listed ${name})
        elseif(EXISTS "${folder}/${name}")
            set(path_${name} "${folder}/${name}")
            list(APPEND listed ${name})
        endif()
    endforeach()
    list(SORT listed)
    vector_demo_release_time(time "${arg_SOURCE_DIR}")

    find_program(dpkg_query dpkg-query NO_CACHE)
    if(NOT dpkg_query)
        message(FATAL_ERROR "vector_demo: dpkg-query is missing, needed to write the build record (Debian: dpkg)")
    endif()
    execute_process(COMMAND dpkg --print-architecture
        OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "vector_demo: dpkg --print-architecture ended with '${status}'")
    endif()
    vector_demo_release_tools(tools "${arg_SOURCE_DIR}" "${arg_BUILD}" ${names} NAMES ${listed})
    set(depends "")
    set(missing "")
    foreach(tool IN LISTS tools)
        execute_process(COMMAND dpkg-query -W "-f=\${db:Status-Abbrev}\${Version}\\n" ${tool}
            OUTPUT_VARIABLE versions OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        string(REGEX MATCHALL "(^|\n)ii [^\n]+" versions "${versions}")
        string(REGEX REPLACE "(^|\n)ii " "" versions "${versions}")
        list(REMOVE_DUPLICATES versions)
        if(versions STREQUAL "")
            list(APPEND missing ${tool})
        endif()
        foreach(version IN LISTS versions)
            list(APPEND depends " ${tool} (= ${version})")
        endforeach()
    endforeach()
    if(missing)
        string(JOIN ", " missing ${missing})
        message(FATAL_ERROR "vector_demo: the build record names the Debian packages that made "
            "the release files, but these are not installed: ${missing}")
    endif()
    list(JOIN depends ",\n" depends)
    set(record
        "Format: 1.0\n"
        "Source: vector_demo\n"
        "Version: ${arg_VERSION}\n"
        "Source-Date-Epoch: ${time}\n"
        "Build-Architecture: ${architecture}\n"
        "Checksums-Sha256:\n")
    foreach(name IN LISTS listed)
        file(SHA256 "${path_${name}}" sum)
        file(SIZE "${path_${name}}" size)
        list(APPEND record " ${sum} ${size} ${name}\n")
    endforeach()
    list(APPEND record "Installed-Build-Depends:\n" "${depends}\n")
    string(JOIN "" record ${record})
    file(WRITE "${folder}/${record_name}" "${record}")

    list(APPEND listed ${record_name})
    set(path_${record_name} "${folder}/${record_name}")
    list(SORT listed)
    set(text "")
    foreach(name IN LISTS listed)
        file(SHA256 "${path_${name}}" sum)
        string(APPEND text "${sum}  ${name}\n")
    endforeach()
    file(WRITE "${folder}/SHA256SUMS" "${text}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED FOLDER)
    vector_demo_write_record(FOLDER "${FOLDER}" VERSION ${VERSION} SOURCE_DIR "${SOURCE_DIR}"
        BUILD "${BUILD}" MADE ${MADE})
elseif(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT VERSION)
        message(FATAL_ERROR "cmake -DVERSION=<version> -P release_files.cmake")
    endif()
    vector_demo_release_names(names ${VERSION})
    list(JOIN names "\n" text)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${text}")
endif()
