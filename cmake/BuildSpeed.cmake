# Build speed. Most of a clean build went into parsing the same headers (the standard
# library, Qt) once per source file, so brimsel_speed_up_targets(), called once after
# every target is defined, gives them
#   - unity builds (BRIMSEL_UNITY, on by default) to the program, library, benchmark
#     and fuzzing targets: their sources are compiled together, in batches of
#     CMAKE_UNITY_BUILD_BATCH_SIZE (8 unless given). A target whose sources clash when
#     joined sets UNITY_BUILD OFF beside its sources. Messages, debug information and
#     sanitizer reports still name the original files and lines. Not the tests: their
#     files each keep helpers and fixtures of common names in anonymous namespaces.
#   - precompiled headers (BRIMSEL_PCH, on by default, GCC): Qt's widget headers, made
#     once by the target brimsel_pch_widgets, for every target that links the widgets;
#     GoogleTest's, made once by brimsel_pch_gtest, for every test that links
#     GoogleTest and no Qt.
# The targets are found by folder and by what they link, so that a new one needs no
# line of its own. Both are on in every build, so that a developer's build meets a
# clash as CI's does; an #include that a source forgot, made good by a precompiled
# header, shows in a build without them (clang, or BRIMSEL_PCH=OFF).

# The linker: lld (scripts/deps.sh installs it), or else gold, when the compiler takes
# it with the build's own link flags (the sanitizers'); the default otherwise, and in a
# cross-build. GNU ld took four times as long to link each test.
set(BRIMSEL_LINKER "" CACHE STRING "The linker for -fuse-ld (empty: lld, else gold; default: the compiler's own)")
set(brimsel_linker ${BRIMSEL_LINKER})
if(NOT brimsel_linker AND NOT CMAKE_CROSSCOMPILING AND NOT MSVC)
  include(CheckLinkerFlag)
  foreach(candidate lld gold)
    check_linker_flag(CXX -fuse-ld=${candidate} BRIMSEL_HAVE_LD_${candidate})
    if(BRIMSEL_HAVE_LD_${candidate})
      set(brimsel_linker ${candidate})
      break()
    endif()
  endforeach()
endif()
if(brimsel_linker AND NOT brimsel_linker STREQUAL "default")
  message(STATUS "Linking with ${brimsel_linker}")
  add_link_options(-fuse-ld=${brimsel_linker})
endif()

option(BRIMSEL_UNITY "Compile the sources of each program and library together (unity build)" ON)
option(BRIMSEL_PCH "Precompiled Qt widget and GoogleTest headers (GCC)" ON)

# The Qt headers that most window sources and window tests include.
set(BRIMSEL_PCH_WIDGETS
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDir> <QFileDialog> <QFileInfo>
  <QFontDatabase> <QGroupBox> <QHBoxLayout> <QLabel> <QLineEdit> <QListView>
  <QMainWindow> <QMenu> <QMenuBar> <QMessageBox> <QPainter> <QPalette> <QPushButton>
  <QStatusBar> <QString> <QTableView> <QTextBlock> <QTextBrowser> <QTimer>
  <QToolButton> <QUrl> <QVBoxLayout> <QWidget>)
set(BRIMSEL_PCH_GTEST <gtest/gtest.h>)

# Appends to the list named out the build-system targets of dir and its subfolders.
function(_brimsel_targets_in dir out)
  get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(all ${${out}} ${here})
  foreach(sub ${subdirs})
    _brimsel_targets_in(${sub} all)
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Sets out to the names that target links, directly or through other targets.
function(_brimsel_linked target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    # Imported targets are known only in the folder that found them: such a name is
    # kept, and followed where it is known here.
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    if(t STREQUAL target AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${t} LINK_LIBRARIES)
    else()
      get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    endif()
    foreach(lib ${libs})
      # $<LINK_ONLY:x>: the name inside counts.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(lib AND NOT lib MATCHES "\\$<")
        list(APPEND queue ${lib})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# A target that only makes a precompiled header, for the others to reuse: name, the
# libraries whose options it takes, the headers. The header is reused only where the
# compiler accepts it: the same options and position-independent code (Qt's targets
# ask for it, the others do not), while definitions may differ where the headers never
# name them (Qt Test's, the tests' own paths). GCC warns of a header that it refuses
# (-Winvalid-pch, which CMake adds). Qt Test's header is left out: its macros name the
# test's folder.
function(_brimsel_pch_owner name libs)
  if(TARGET ${name})
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/${name}.cpp)
  file(WRITE ${source} "// Nothing: the target is there for its precompiled header.\n")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name} PRIVATE ${libs})
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

# Target t reuses the header of owner. GCC 12 does not carry a header's
# "#pragma GCC diagnostic" into the sources that use it precompiled, so the warnings
# that the C++ library turns off around its own string code (false alarms in code
# inlined from it) are turned off here.
function(_brimsel_reuse_pch t owner)
  target_precompile_headers(${t} REUSE_FROM ${owner})
  target_compile_options(${t} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endfunction()

function(brimsel_speed_up_targets)
  set(pch OFF)
  if(BRIMSEL_PCH AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(pch ON)
  endif()
  set(targets "")
  _brimsel_targets_in(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(dir ${t} SOURCE_DIR)
    string(FIND "${dir}/" "${PROJECT_SOURCE_DIR}/" at)
    if(NOT at EQUAL 0 OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()  # GoogleTest's own targets in the cross-build, custom targets
    endif()
    string(FIND "${dir}/" "${PROJECT_SOURCE_DIR}/tests/" in_tests)
    get_target_property(unity ${t} UNITY_BUILD)
    if(BRIMSEL_UNITY AND NOT in_tests EQUAL 0 AND NOT DEFINED CACHE{CMAKE_UNITY_BUILD}
       AND unity STREQUAL "unity-NOTFOUND")
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON)
    endif()
    if(NOT pch)
      continue()
    endif()
    _brimsel_linked(${t} linked)
    set(qt ${linked})
    list(FILTER qt INCLUDE REGEX "^Qt6?::")
    if("Qt6::Widgets" IN_LIST linked)
      if(NOT TARGET brimsel_pch_widgets)
        _brimsel_pch_owner(brimsel_pch_widgets Qt6::Widgets ${BRIMSEL_PCH_WIDGETS})
      endif()
      _brimsel_reuse_pch(${t} brimsel_pch_widgets)
      if(type STREQUAL "EXECUTABLE")
        # A window test's moc output is mostly its own source's (#include "X.moc"):
        # the one that moc makes beside it holds little or nothing, and would mostly
        # load the header.
        get_target_property(bin ${t} BINARY_DIR)
        set_source_files_properties(${bin}/${t}_autogen/mocs_compilation.cpp
          TARGET_DIRECTORY ${t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    elseif(NOT qt AND ("GTest::gtest" IN_LIST linked OR "GTest::gtest_main" IN_LIST linked))
      _brimsel_pch_owner(brimsel_pch_gtest GTest::gtest ${BRIMSEL_PCH_GTEST})
      _brimsel_reuse_pch(${t} brimsel_pch_gtest)
    endif()
  endforeach()
endfunction()
