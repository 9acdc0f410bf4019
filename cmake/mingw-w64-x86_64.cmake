# Cross build for 64-bit Windows with the MinGW-w64 compilers (Debian's
# g++-mingw-w64-x86-64). The exe is linked statically, C++ runtime and
# winpthreads included, so it runs with no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RELAYCARD_MINGW_TRIPLET x86_64-w64-mingw32)

# The posix flavour carries std::thread and friends; fall back to the plain
# name where only one flavour is installed.
find_program(CMAKE_CXX_COMPILER NAMES ${RELAYCARD_MINGW_TRIPLET}-g++-posix ${RELAYCARD_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${RELAYCARD_MINGW_TRIPLET}-gcc-posix ${RELAYCARD_MINGW_TRIPLET}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${RELAYCARD_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RELAYCARD_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# A release exe carries no symbols: a third of the size.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

