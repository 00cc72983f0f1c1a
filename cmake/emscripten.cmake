# Building the window-free core for WebAssembly with Debian's emscripten (package
# emscripten, 3.1.6): its own toolchain file, then what this project adds.
#   emcmake cmake -S . -B build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake ...
# (scripts/wasm.sh does it). The programs and tests are node programs with the host's
# files (NODERAWFS) and threads (pthreads in node's workers); web/core builds the
# page's module apart, without either.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# toml++ and nlohmann-json, header-only, from the build machine's headers, as in the
# Windows cross-build.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/mingw)

# Debian's node 20 and emscripten 3.1.6's loader: the loader takes node's fetch() for a
# browser's and fails to read the .wasm file beside it.
find_program(BRIMSEL_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${BRIMSEL_NODE};--no-experimental-fetch" CACHE STRING
  "node, for the tests and their discovery" FORCE)

# BRIMSEL_WASM_PAGE: the page's module (web/core) instead: no threads (a browser gives
# a page shared memory only under cross-origin isolation), no host files, WebAssembly's
# own exceptions.
option(BRIMSEL_WASM_PAGE "Build the browser page's module (web/core), not node programs" OFF)
if(BRIMSEL_WASM_PAGE)
  set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
  set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")
  return()
endif()

# BRIMSEL_WASM_BOARD: the page's board module (web/core/board) instead: no threads, no
# host files, and no exceptions caught (its ASYNCIFY unwinds neither through
# WebAssembly's exceptions nor through the JavaScript frames of emscripten's); its waits
# are the page's pauses (BRIMSEL_HOST_PAUSES).
option(BRIMSEL_WASM_BOARD "Build the browser page's board module (web/core/board)" OFF)
if(BRIMSEL_WASM_BOARD)
  set(CMAKE_C_FLAGS_INIT "-DBRIMSEL_HOST_PAUSES")
  set(CMAKE_CXX_FLAGS_INIT "-DBRIMSEL_HOST_PAUSES")
  return()
endif()

# The core throws and catches (FileError and others). emscripten 3.1.6 links the C++
# library of JavaScript exceptions into a threaded program even with
# -fwasm-exceptions, whose catch clauses then match no type: JavaScript exceptions here.
set(brimsel_wasm_flags "-pthread -fexceptions")
set(CMAKE_C_FLAGS_INIT "${brimsel_wasm_flags}")
set(CMAKE_CXX_FLAGS_INIT "${brimsel_wasm_flags}")
# Every program: the host's files, a memory that grows, main on a thread of its own
# (a std::thread needs a worker of node's, which node's main thread makes only while
# it is not blocked: with main elsewhere it never is, whatever the number of threads
# a program starts), and the exit code of main.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pthread -fexceptions -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 \
-sPROXY_TO_PTHREAD=1 -sPTHREAD_POOL_SIZE=2 -sEXIT_RUNTIME=1 -sINITIAL_MEMORY=64MB")
