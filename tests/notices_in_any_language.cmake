# The notices of the libraries in the program are the same whatever language
# the builder's GNU linker speaks. Under LC_ALL=C.UTF-8 and LANGUAGE=fr, in
# which ld writes its map's headings in French:
#
# - a small program linked as the program is (statically where STATIC) gets
#   a French map; read by third_party_notices.cmake, a static link's map
#   fails, saying so, and leaves no notices behind, not even a last link's;
# - the program, configured and built afresh as this build was, in a folder
#   of this build's own name (the notices name it), gives the same
#   THIRD-PARTY-NOTICES and debian.cmake, byte for byte, as this build.
#
# Where ld has no French messages, the test is skipped, printing SKIPPED and
# the reason.
#
#   cmake -DSOURCE_DIR=<dir> -DWORK=<dir> -DNAME=<this build's folder name>
#         -DNOTICES_DIR=<this build's notices> -DSCRIPT=<third_party_notices.cmake>
#         -DGENERATOR=<name> -DMAKE_PROGRAM=<path> -DCOMPILER=<path>
#         [-DTOOLCHAIN=<file>] -DBUILD_TYPE=<type> "-DCXX_FLAGS=<flags>"
#         "-DLINKER_FLAGS=<flags>" -DSTATIC=<bool> -DSUFFIX=<executable suffix>
#         -DSKIPPED=<text> -P notices_in_any_language.cmake

cmake_minimum_required(VERSION 3.25)

set(ENV{LC_ALL} C.UTF-8)
set(ENV{LANGUAGE} fr)
unset(ENV{VECTOR_DEMO_PACK_WORK_TREE})

function(run_step)
    execute_process(COMMAND ${ARGN}
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output
        RESULT_VARIABLE status
        TIMEOUT 240)
    if(NOT status STREQUAL "0")
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "'${command}' ended with '${status}':\n${output}")
    endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
set(small "${WORK}/small")
file(MAKE_DIRECTORY "${small}/notices")
file(WRITE "${small}/small.cpp" "int main() { return 0; }\n")
set(static "")
if(STATIC)
    set(static -static)
endif()
run_step(${COMPILER} -c "${small}/small.cpp" -o "${small}/small.o")
run_step(${COMPILER} ${static} "${small}/small.o" -o "${small}/small${SUFFIX}" "-Wl,-Map=${small}/small.map")
file(STRINGS "${small}/small.map" english REGEX "^Linker script and memory map$")
if(english)
    message(NOTICE "${SKIPPED} ld writes its map in English under LC_ALL=C.UTF-8 LANGUAGE=fr: "
        "its French messages are missing (Debian: binutils-common)")
    file(REMOVE_RECURSE "${WORK}")
    message(FATAL_ERROR "skipped")
endif()

if(STATIC)
    file(WRITE "${small}/notices/THIRD-PARTY-NOTICES" "the notices of a last link\n")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DMAP=${small}/small.map -DOUTPUT_DIR=${small}/notices
            -DBINARY_DIR=${small} -DPROGRAM=small${SUFFIX} -DRELEASE=small-1 -DSYSTEM=any
            -DSTATIC=ON -P ${SCRIPT}
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE said
        ERROR_VARIABLE said
        RESULT_VARIABLE status)
    string(REGEX REPLACE "[ \n]+" " " flat "${said}")
    if(status EQUAL 0 OR NOT flat MATCHES "names no archive member")
        message(FATAL_ERROR "the notices of a static link read from a French map did not fail "
            "for want of archive members ('${status}'):\n${said}")
    endif()
    file(GLOB left "${small}/notices/*")
    if(left)
        message(FATAL_ERROR "the notices of a French map failed, but left ${left}")
    endif()
    message(STATUS "a static link's French map: refused, no notices left")
endif()

# The program afresh, as this build was made.
set(build "${WORK}/${NAME}")
set(toolchain "")
if(TOOLCHAIN)
    set(toolchain "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
endif()
run_step(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
    ${toolchain}
    -DCMAKE_CXX_COMPILER=${COMPILER}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
    -DVECTOR_DEMO_STATIC=${STATIC}
    -DBUILD_TESTING=OFF)
run_step(${CMAKE_COMMAND} --build ${build} --target third_party_notices)
foreach(file IN ITEMS THIRD-PARTY-NOTICES debian.cmake)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
        "${NOTICES_DIR}/${file}" "${build}/third_party/${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        execute_process(COMMAND diff -u "${NOTICES_DIR}/${file}" "${build}/third_party/${file}"
            OUTPUT_VARIABLE difference)
        message(FATAL_ERROR "the notices' ${file} of a build whose ld speaks French differ:\n${difference}")
    endif()
endforeach()
message(STATUS "the notices of a build whose ld speaks French: the same")
file(REMOVE_RECURSE "${WORK}")
