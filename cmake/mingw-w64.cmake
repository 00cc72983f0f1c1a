# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads
# variant, whose C++ library has std::thread). The programs are linked statically, so
# they run under Wine, or on a Windows machine, without MinGW's DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${mingw_prefix}-g++-posix ${mingw_prefix}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${mingw_prefix}-gcc-posix ${mingw_prefix}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# toml++ and nlohmann-json, header-only, from the build machine's headers (cmake/mingw/):
# with them the Windows brimsel-cli has test and grade.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/mingw)

# Tests and test discovery run the programs under Wine.
find_program(BRIMSEL_WINE NAMES wine wine64)
if(BRIMSEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BRIMSEL_WINE})
endif()
