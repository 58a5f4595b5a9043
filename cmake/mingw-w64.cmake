# SPDX-License-Identifier: MIT
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread
# model, which C++ threads need). Used for Qt for Windows (scripts/windows-qt)
# and for the program's own Windows build (scripts/bootstrap windows).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(relations_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${relations_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${relations_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${relations_mingw}-windres)

# Libraries, headers and CMake packages come from the MinGW tree and from any
# root given on the command line (the Qt for Windows); programs run at build
# time come from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${relations_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
