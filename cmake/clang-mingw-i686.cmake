# Second compiler for the 32-bit Windows build: clang for the i686 mingw-w64 target on
# the same mingw-w64 headers and import libraries and the same posix-thread libstdc++
# and winpthread as cmake/mingw-i686.cmake, linked with lld.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LAUNCHER_MINGW_ROOT /usr/i686-w64-mingw32)
set(LAUNCHER_MINGW_GCC_DIR /usr/lib/gcc/i686-w64-mingw32/12-posix)

set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_SYSROOT ${LAUNCHER_MINGW_ROOT})

# clang does not find the Debian "12-posix" GCC folder by itself: its libstdc++ headers
# and libraries are named here.
set(CMAKE_CXX_FLAGS_INIT
    "-isystem ${LAUNCHER_MINGW_GCC_DIR}/include/c++ -isystem ${LAUNCHER_MINGW_GCC_DIR}/include/c++/i686-w64-mingw32 -isystem ${LAUNCHER_MINGW_GCC_DIR}/include/c++/backward")
# The posix-thread libstdc++ calls into winpthread, which GCC's driver links by itself
# and clang's with -pthread. -B makes clang link GCC's crtbegin.o/crtend.o instead of
# mingw-w64's: only GCC's register the DWARF unwind tables that libgcc's unwinder needs,
# without which every thrown exception ends the process.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -pthread -B${LAUNCHER_MINGW_GCC_DIR} -L${LAUNCHER_MINGW_GCC_DIR}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -pthread -B${LAUNCHER_MINGW_GCC_DIR} -L${LAUNCHER_MINGW_GCC_DIR}")

set(CMAKE_FIND_ROOT_PATH ${LAUNCHER_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
