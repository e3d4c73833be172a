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
# - the source archive pruned to the files that git tracks, plus the file
#   SOURCE_DATE_EPOCH, which holds the release's time for a build from it.
#
# Then it writes SHA256SUMS in the package folder: every archive and package
# there, the new ones included, by bare name.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/release_time.cmake)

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

# The files that git tracks in SOURCE_DIR, or nothing when SOURCE_DIR is not
# the top of a git work tree (an unpacked source archive).
function(vector_demo_tracked_files variable source_dir)
    set(${variable} "" PARENT_SCOPE)
    find_program(git git NO_CACHE)
    if(NOT git)
        return()
    endif()
    execute_process(
        COMMAND "${git}" -C "${source_dir}" rev-parse --show-toplevel
        OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    file(REAL_PATH "${source_dir}" source_dir)
    if(NOT status EQUAL 0 OR NOT top STREQUAL source_dir)
        return()
    endif()
    execute_process(
        COMMAND "${git}" -C "${source_dir}" -c core.quotePath=off ls-files
        OUTPUT_VARIABLE files OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "vector_demo: git ls-files in ${source_dir} ended with '${status}'")
    endif()
    string(REPLACE "\n" ";" files "${files}")
    set(${variable} "${files}" PARENT_SCOPE)
endfunction()

# Keeps, of the unpacked source archive's folder TOP, only what git tracks,
# and adds the file with the release's time.
function(vector_demo_prune_source top time)
    vector_demo_tracked_files(tracked "${CPACK_VECTOR_DEMO_SOURCE_DIR}")
    if(tracked)
        file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE "${top}" "${top}/*")
        foreach(file IN LISTS present)
            if(NOT file IN_LIST tracked)
                file(REMOVE "${top}/${file}")
            endif()
        endforeach()
        # Folders left empty, deepest first.
        file(GLOB_RECURSE folders LIST_DIRECTORIES true "${top}/*")
        list(SORT folders ORDER DESCENDING)
        foreach(folder IN LISTS folders)
            if(IS_DIRECTORY "${folder}")
                file(GLOB left "${folder}/*" "${folder}/.*")
                if(NOT left)
                    file(REMOVE "${folder}")
                endif()
            endif()
        endforeach()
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
            vector_demo_prune_source("${work}/${CPACK_SOURCE_PACKAGE_FILE_NAME}" ${time})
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

# SHA256SUMS, for the folder as it will be once CPack has copied the new
# packages into it.
set(folder "${CPACK_PACKAGE_DIRECTORY}")
file(GLOB present RELATIVE "${folder}" "${folder}/*.tar.gz" "${folder}/*.zip" "${folder}/*.deb")
foreach(name IN LISTS present)
    set(path_${name} "${folder}/${name}")
endforeach()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name "${package}" NAME)
    set(path_${name} "${package}")
endforeach()
set(listed ${present} ${names})
list(REMOVE_DUPLICATES listed)
list(SORT listed)
set(text "")
foreach(name IN LISTS listed)
    file(SHA256 "${path_${name}}" sum)
    string(APPEND text "${sum}  ${name}\n")
endforeach()
file(WRITE "${folder}/SHA256SUMS" "${text}")
