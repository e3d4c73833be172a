# Fails unless the Windows program PROGRAM imports only DLLs that come with
# Windows itself: none of the compiler's runtime DLLs (libstdc++, libgcc,
# libwinpthread) may have to be shipped beside it.
#
#   cmake -DOBJDUMP=<objdump for the target> -DPROGRAM=<exe> -P check_imports.cmake

cmake_minimum_required(VERSION 3.25)

# advapi32.dll: the stack protector's library (libssp) seeds its guard with
# the system's random numbers.
set(system_dlls kernel32.dll user32.dll msvcrt.dll advapi32.dll)

execute_process(
    COMMAND ${OBJDUMP} -p ${PROGRAM}
    OUTPUT_VARIABLE headers
    RESULT_VARIABLE status
    TIMEOUT 60)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}: ${status}")
endif()

string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${headers}")
if(NOT lines)
    message(FATAL_ERROR "no imported DLLs found in ${PROGRAM}")
endif()
foreach(line IN LISTS lines)
    string(REPLACE "DLL Name: " "" dll "${line}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls)
        message(FATAL_ERROR "${PROGRAM} imports ${dll}, which Windows does not provide")
    endif()
endforeach()
