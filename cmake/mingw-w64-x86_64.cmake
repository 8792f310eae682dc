# Cross-compiling for 64-bit desktop Windows with Debian's mingw-w64 (packages
# g++-mingw-w64-x86-64 and binutils-mingw-w64-x86-64):
#   cmake -S . -B build-windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TANROK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TANROK_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TANROK_MINGW_TRIPLET}-g++)
set(CMAKE_ASM_COMPILER ${TANROK_MINGW_TRIPLET}-gcc)
set(CMAKE_RC_COMPILER ${TANROK_MINGW_TRIPLET}-windres)

# Headers and libraries come from the cross environment only; programs (windres,
# python) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TANROK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
