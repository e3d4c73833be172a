# Checks the release archive ARCHIVE that release/pack made into the folder
# PACKAGES (make_packages.cmake), its format and its layout rather than a list of
# everything in it, unpacking it into the folder WORK, emptied first:
#
# - format: a .tar.gz starts as gzip does, a .zip as a zip does;
# - layout: it unpacks to one folder, named as the archive without its
#   extension, that holds each of FILES (paths relative to that folder), and
#   every file in it sits in a folder where one of FILES sits.
#
#   cmake -DPACKAGES=<dir> -DWORK=<dir> -DARCHIVE=<name> "-DFILES=<path>;..."
#         -P package_layout.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
set(archive ${PACKAGES}/${ARCHIVE})
if(NOT EXISTS ${archive})
    file(GLOB made RELATIVE ${PACKAGES} ${PACKAGES}/*)
    message(FATAL_ERROR "release/pack made no ${ARCHIVE}, but: ${made}")
endif()

if(ARCHIVE MATCHES "\\.tar\\.gz$")
    set(extension_length 7)
    set(magic 1f8b08)  # gzip, deflated
elseif(ARCHIVE MATCHES "\\.zip$")
    set(extension_length 4)
    set(magic 504b0304)  # a zip's first local file header
else()
    message(FATAL_ERROR "no known format for ${ARCHIVE}")
endif()
string(LENGTH "${magic}" magic_length)
math(EXPR magic_length "${magic_length} / 2")
file(READ ${archive} start LIMIT ${magic_length} HEX)
if(NOT start STREQUAL magic)
    message(FATAL_ERROR "${ARCHIVE} starts with ${start}, not ${magic}")
endif()

set(unpacked ${WORK}/unpacked)
file(MAKE_DIRECTORY ${unpacked})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archive}
    WORKING_DIRECTORY ${unpacked}
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${ARCHIVE} does not unpack:\n${errors}")
endif()
string(LENGTH "${ARCHIVE}" length)
math(EXPR length "${length} - ${extension_length}")
string(SUBSTRING "${ARCHIVE}" 0 ${length} top)
file(GLOB tops RELATIVE ${unpacked} LIST_DIRECTORIES true ${unpacked}/*)
if(NOT tops STREQUAL top)
    message(FATAL_ERROR "${ARCHIVE} does not unpack to the one folder ${top}/, but to: ${tops}")
endif()

# The folder of a path in the archive's folder, "." for that folder itself.
function(folder_of path result)
    get_filename_component(folder "${path}" DIRECTORY)
    if(folder STREQUAL "")
        set(folder .)
    endif()
    set(${result} ${folder} PARENT_SCOPE)
endfunction()

set(folders)
foreach(file IN LISTS FILES)
    if(NOT EXISTS ${unpacked}/${top}/${file} OR IS_DIRECTORY ${unpacked}/${top}/${file})
        message(FATAL_ERROR "${ARCHIVE} holds no ${top}/${file}")
    endif()
    folder_of(${file} folder)
    list(APPEND folders "${folder}")
endforeach()
file(GLOB_RECURSE held RELATIVE ${unpacked}/${top} ${unpacked}/${top}/*)
foreach(file IN LISTS held)
    folder_of(${file} folder)
    if(NOT folder IN_LIST folders)
        message(FATAL_ERROR "${ARCHIVE} holds ${top}/${file}, outside its layout's folders")
    endif()
endforeach()
message(STATUS "${ARCHIVE}: ${held}")
