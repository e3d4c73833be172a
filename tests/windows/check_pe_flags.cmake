# Fails unless the Windows program PROGRAM's PE header asks Windows for
# address space layout randomisation (DYNAMIC_BASE, with HIGH_ENTROPY_VA, the
# full 64-bit range) and for data that cannot execute (NX_COMPAT): the
# hardening of a Windows program, which the linker's defaults give and no
# link option may take away.
#
#   cmake -DOBJDUMP=<objdump for the target> -DPROGRAM=<exe> -P check_pe_flags.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(
    COMMAND ${OBJDUMP} -p ${PROGRAM}
    OUTPUT_VARIABLE headers
    RESULT_VARIABLE status
    TIMEOUT 60)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}: ${status}")
endif()
if(NOT headers MATCHES "DllCharacteristics[ \t]+([0-9a-fA-F]+)")
    message(FATAL_ERROR "${PROGRAM} has no DllCharacteristics in its PE header")
endif()
set(characteristics "0x${CMAKE_MATCH_1}")
foreach(flag IN ITEMS "HIGH_ENTROPY_VA;0x20" "DYNAMIC_BASE;0x40" "NX_COMPAT;0x100")
    list(GET flag 0 name)
    list(GET flag 1 bit)
    math(EXPR set "${characteristics} & ${bit}")
    if(set EQUAL 0)
        message(FATAL_ERROR "${PROGRAM}'s PE header lacks ${name}: DllCharacteristics ${characteristics}")
    endif()
endforeach()
message(STATUS "${PROGRAM}: DllCharacteristics ${characteristics}, with ASLR and NX")
