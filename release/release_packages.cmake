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
# - the source archive: the files of HEAD's tree, as `git archive` gives them,
#   whatever else the work tree holds, plus the file SOURCE_DATE_EPOCH, which
#   holds the release's time for a build from it. In an unpacked source
#   archive, which has no git, it is that archive's files.
#
# Then it writes, in the package folder, the build record and SHA256SUMS of
# the release's files there, the new ones included (release_files.cmake).
# The Debian packages are Debian's own tools' (release/debs).

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/release_time.cmake)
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

vector_demo_release_time(time "${CPACK_VECTOR_DEMO_SOURCE_DIR}")
set(names "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name "${package}" NAME)
    set(work "${CPACK_TOPLEVEL_DIRECTORY}/reproducible/${name}")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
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
    file(REMOVE_RECURSE "${work}" "${work}.list")
    list(APPEND names "${name}")
endforeach()

if(NOT "$ENV{VECTOR_DEMO_PACK_WORK_TREE}" STREQUAL "")
    return()  # no release
endif()

# The record and SHA256SUMS, for the folder as it will be once CPack has
# copied the new packages into it.
vector_demo_write_record(FOLDER "${CPACK_PACKAGE_DIRECTORY}" VERSION ${CPACK_PACKAGE_VERSION}
    SOURCE_DIR "${CPACK_VECTOR_DEMO_SOURCE_DIR}" BUILD "${CPACK_VECTOR_DEMO_BINARY_DIR}"
    MADE ${CPACK_PACKAGE_FILES})
