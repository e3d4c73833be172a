# The release's files, by name, for the version VERSION: the one list of
# them. SHA256SUMS and the build record list those of them that exist in the
# package folder, and nothing else there (release_packages.cmake).
#
#   vector_demo_release_names(<variable> <version>)
#
# The build record, vector_demo-<version>.buildinfo, names the Debian packages
# that made each file, with their installed versions:
#
#   vector_demo_release_tools(<variable> <name>...)
#
#     the packages that made the files <name>..., each once, sorted.
#
# Run as a script, it prints the names, one a line, for the release checks:
#
#   cmake -DVERSION=<version> -P release_files.cmake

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

# What makes every package: CMake (and its CPack) with Ninja, the repacking's
# tar and gzip, and dpkg, whose dpkg-query writes the record.
set(VECTOR_DEMO_TOOLS_ALL cmake ninja-build dpkg tar gzip)
# The static Linux program for x86-64: compiler, linker and strip, and the C
# and C++ libraries linked into it.
set(VECTOR_DEMO_TOOLS_X86_64 gcc-12 g++-12 binutils binutils-x86-64-linux-gnu
    libc6-dev libstdc++-12-dev libgcc-12-dev)
set(VECTOR_DEMO_TOOLS_AARCH64 gcc-12-aarch64-linux-gnu g++-12-aarch64-linux-gnu
    binutils-aarch64-linux-gnu libc6-dev-arm64-cross libstdc++-12-dev-arm64-cross
    libgcc-12-dev-arm64-cross)
# dpkg-deb compresses with liblzma.
set(VECTOR_DEMO_TOOLS_DEB liblzma5)
set(VECTOR_DEMO_TOOLS_WINDOWS gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev zip)
# git archive gives the source archive's files.
set(VECTOR_DEMO_TOOLS_SOURCE git)

function(vector_demo_release_tools variable)
    set(tools ${VECTOR_DEMO_TOOLS_ALL})
    foreach(name IN LISTS ARGN)
        if(name MATCHES "-Linux-x86_64\\.tar\\.gz$")
            list(APPEND tools ${VECTOR_DEMO_TOOLS_X86_64})
        elseif(name MATCHES "_amd64\\.deb$")
            list(APPEND tools ${VECTOR_DEMO_TOOLS_X86_64} ${VECTOR_DEMO_TOOLS_DEB})
        elseif(name MATCHES "-Linux-aarch64\\.tar\\.gz$")
            list(APPEND tools ${VECTOR_DEMO_TOOLS_AARCH64})
        elseif(name MATCHES "_arm64\\.deb$")
            list(APPEND tools ${VECTOR_DEMO_TOOLS_AARCH64} ${VECTOR_DEMO_TOOLS_DEB})
        elseif(name MATCHES "-Windows-x86_64\\.zip$")
            list(APPEND tools ${VECTOR_DEMO_TOOLS_WINDOWS})
        elseif(name MATCHES "-Source\\.tar\\.gz$")
            list(APPEND tools ${VECTOR_DEMO_TOOLS_SOURCE})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES tools)
    list(SORT tools)
    set(${variable} ${tools} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT VERSION)
        message(FATAL_ERROR "cmake -DVERSION=<version> -P release_files.cmake")
    endif()
    vector_demo_release_names(names ${VERSION})
    list(JOIN names "\n" text)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${text}")
endif()
