# Run by cpack after it has made a package (CPACK_POST_BUILD_SCRIPTS), before
# it copies the package to the package folder. CPack's own packages carry the
# packing user, the umask, the folder's listing order and, in a zip, the time
# zone; this repacks each in one fixed form, so that two builds of one commit
# give the same bytes:
#
# - entries sorted by name, owned by 0:0 (root), their modes rw-r--r-- or,
#   where the owner may execute, rwxr-xr-x, and every time the release's time
#   (release_time.cmake);
# - the tar.gz by GNU tar and gzip -9n (no name, no time in the gzip header);
# - the zip by Info-ZIP's zip -X (no extra fields: no owner, no local time
#   beside the DOS time, which is taken in UTC);
# - the Debian package by dpkg-deb, its Installed-Size counted from the files'
#   sizes as dpkg-gencontrol counts it, not from the disk space they take,
#   and Built-Using naming the sources of the libraries that a static
#   program holds (third_party_notices.cmake);
# - the source archive: the files of HEAD's tree, as `git archive` gives them,
#   whatever else the work tree holds, plus the file SOURCE_DATE_EPOCH, which
#   holds the release's time for a build from it. In an unpacked source
#   archive, which has no git, it is that archive's files.
#
# Then it writes, in the package folder, the release's record of the files
# that exist there of the release's (release_files.cmake), the new ones
# included:
#
# - vector_demo-<version>.buildinfo, the build record: the release time, the
#   SHA-256 and size of each file, and the exact installed Debian version of
#   every package that made them;
# - SHA256SUMS, the SHA-256 of each of those files and of the build record,
#   by bare name.
#
# A work tree packed as it is (VECTOR_DEMO_PACK_WORK_TREE, one_commit.cmake)
# is no release: its packages are made, but neither record.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/release_time.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release_files.cmake)

function(vector_demo_run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        string(JOIN " " command ${ARGN})
        message(FATAL_ERROR "vector_demo: '${command}' ended with '${status}'")
    endif()
endfunction()

function(vector_demo_require tool package)
    find_program(found ${tool} NO_CACHE)
    if(NOT found)
        message(FATAL_ERROR "vector_demo: ${tool} is missing, needed to pack the release (Debian: ${package})")
    endif()
endfunction()

# Every entry under DIR: modes as above, every time TIME.
function(vector_demo_normalise dir time)
    vector_demo_run(chmod -R u=rwX,go=rX "${dir}")
    vector_demo_run(find "${dir}" -exec touch -h -d @${time} {} +)
endfunction()

# The source archive's folder TOP: in a git work tree, HEAD's files with git's
# modes (git archive), in place of CPack's copy of the work tree; in an
# unpacked source archive, CPack's copy of it. Then the file with the
# release's time.
function(vector_demo_source_files top time)
    set(source_dir "${CPACK_VECTOR_DEMO_SOURCE_DIR}")
    if(EXISTS "${source_dir}/.git")
        vector_demo_find_git(git)
        if(NOT git)
            message(FATAL_ERROR "vector_demo: git is missing, needed to pack the source archive (Debian: git)")
        endif()
        get_filename_component(name "${top}" NAME)
        get_filename_component(parent "${top}" DIRECTORY)
        file(REMOVE_RECURSE "${top}")
        execute_process(
            COMMAND "${git}" -C "${source_dir}" archive --format=tar "--prefix=${name}/" HEAD
            COMMAND tar -x -C "${parent}"
            RESULTS_VARIABLE statuses)
        if(NOT statuses MATCHES "^0;0$")
            message(FATAL_ERROR "vector_demo: git archive HEAD | tar -x in ${parent} ended with '${statuses}'")
        endif()
    endif()
    file(WRITE "${top}/${VECTOR_DEMO_RELEASE_TIME_FILE}" "${time}\n")
endfunction()

function(vector_demo_repack_tar package work time)
    vector_demo_require(tar tar)
    vector_demo_require(gzip gzip)
    file(GLOB top RELATIVE "${work}" "${work}/*")
    execute_process(
        COMMAND tar --create --directory=${work} --sort=name --format=gnu
            --owner=0 --group=0 --numeric-owner --mtime=@${time} --mode=u=rwX,go=rX -- ${top}
        COMMAND gzip -9n
        OUTPUT_FILE "${package}"
        RESULTS_VARIABLE statuses)
    if(NOT statuses MATCHES "^0;0$")
        message(FATAL_ERROR "vector_demo: tar | gzip -9n of ${package} ended with '${statuses}'")
    endif()
endfunction()

function(vector_demo_repack_zip package work time)
    vector_demo_require(zip zip)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${work}" "${work}/*")
    list(SORT files)
    list(JOIN files "\n" list)
    file(WRITE "${work}.list" "${list}\n")
    file(REMOVE "${package}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 zip -X -D -9 -q "${package}" -@
        WORKING_DIRECTORY "${work}"
        INPUT_FILE "${work}.list"
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "vector_demo: zip of ${package} ended with '${status}'")
    endif()
endfunction()

# Installed-Size as dpkg-gencontrol counts it: each file's size in KiB,
# rounded up, and 1 for each folder.
function(vector_demo_installed_size variable root)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${root}" "${root}/*")
    set(size 1)
    foreach(entry IN LISTS entries)
        if(entry MATCHES "^DEBIAN(/|$)")
            continue()
        elseif(IS_DIRECTORY "${root}/${entry}" AND NOT IS_SYMLINK "${root}/${entry}")
            math(EXPR size "${size} + 1")
        else()
            file(SIZE "${root}/${entry}" bytes)
            math(EXPR size "${size} + (${bytes} + 1023) / 1024")
        endif()
    endforeach()
    set(${variable} ${size} PARENT_SCOPE)
endfunction()

function(vector_demo_repack_deb package work time)
    vector_demo_require(dpkg-deb dpkg)
    file(REMOVE_RECURSE "${work}")
    vector_demo_run(dpkg-deb --raw-extract "${package}" "${work}")
    vector_demo_installed_size(size "${work}")
    file(READ "${work}/DEBIAN/control" control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${size}\n" control "${control}")
    include("${CPACK_VECTOR_DEMO_BINARY_DIR}/third_party/debian.cmake")
    if(NOT third_party_built_using STREQUAL "")
        string(REPLACE "\nDescription: " "\nBuilt-Using: ${third_party_built_using}\nDescription: "
            control "${control}")
    endif()
    file(WRITE "${work}/DEBIAN/control" "${control}")
    vector_demo_normalise("${work}" ${time})
    file(REMOVE "${package}")
    vector_demo_run(${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${time}
        dpkg-deb --root-owner-group -Zxz --build "${work}" "${package}")
endfunction()

vector_demo_release_time(time "${CPACK_VECTOR_DEMO_SOURCE_DIR}")
set(names "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name "${package}" NAME)
    set(work "${CPACK_TOPLEVEL_DIRECTORY}/reproducible/${name}")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    if(name MATCHES "\\.deb$")
        vector_demo_repack_deb("${package}" "${work}" ${time})
    else()
        vector_demo_run(${CMAKE_COMMAND} -E chdir "${work}" ${CMAKE_COMMAND} -E tar xf "${package}")
        if(name STREQUAL "${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz")
            vector_demo_source_files("${work}/${CPACK_SOURCE_PACKAGE_FILE_NAME}" ${time})
        endif()
        vector_demo_normalise("${work}" ${time})
        if(name MATCHES "\\.tar\\.gz$")
            vector_demo_repack_tar("${package}" "${work}" ${time})
        elseif(name MATCHES "\\.zip$")
            vector_demo_repack_zip("${package}" "${work}" ${time})
        else()
            message(FATAL_ERROR "vector_demo: no fixed form for the package ${name}")
        endif()
    endif()
    file(REMOVE_RECURSE "${work}" "${work}.list")
    list(APPEND names "${name}")
endforeach()

if(NOT "$ENV{VECTOR_DEMO_PACK_WORK_TREE}" STREQUAL "")
    return()  # no release
endif()

# The record and SHA256SUMS, for the folder as it will be once CPack has
# copied the new packages into it: the release's files there, each once.
set(folder "${CPACK_PACKAGE_DIRECTORY}")
vector_demo_release_names(release ${CPACK_PACKAGE_VERSION})
set(record_name vector_demo-${CPACK_PACKAGE_VERSION}.buildinfo)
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
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name "${package}" NAME)
    set(path_${name} "${package}")
endforeach()
list(SORT listed)

# The build record, after Debian's .buildinfo: the packages' versions as
# dpkg-query has them (a package of two architectures, once).
vector_demo_require(dpkg-query dpkg)
execute_process(COMMAND dpkg --print-architecture
    OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "vector_demo: dpkg --print-architecture ended with '${status}'")
endif()
vector_demo_release_tools(tools "${CPACK_VECTOR_DEMO_SOURCE_DIR}" "${CPACK_VECTOR_DEMO_BINARY_DIR}" ${names}
    NAMES ${listed})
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
    "Version: ${CPACK_PACKAGE_VERSION}\n"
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
