# Cross-builds for 64-bit ARM Linux with Debian's aarch64 compilers
# (g++-aarch64-linux-gnu), and runs what it builds, the tests included, under
# qemu's user-mode emulator (qemu-user-static).
#
# The compilers' sysroot, /usr/aarch64-linux-gnu, holds the static C and C++
# libraries too, so the program links statically as the default build does.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

# The C compiler only builds GoogleTest, whose project enables C as well.
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Headers, libraries and packages come from the aarch64 sysroot only; the
# programs run during the build are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program built is started through it: by CTest, by GoogleTest's listing
# of the test programs' cases at build time, and by the tests that start the
# program. The test programs link the shared libraries, which it finds, with
# their loader, in the sysroot (-L).
find_program(VECTOR_DEMO_QEMU qemu-aarch64-static)
if(VECTOR_DEMO_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VECTOR_DEMO_QEMU} -L ${CMAKE_FIND_ROOT_PATH})
endif()
