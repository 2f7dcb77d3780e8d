# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread model,
# which std::thread and Qt need). Used for Qt itself and for Sorvane.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SORVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SORVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SORVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SORVANE_MINGW_TRIPLET}-windres)

# Look for libraries and headers in the mingw sysroot and the prefixes given on the command
# line (the Windows Qt), for programs on the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${SORVANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
