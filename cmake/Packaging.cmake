# The man pages of the two programs, and the Debian package for lab machines:
# `cmake --build build --target package` writes brimsel_VERSION_ARCH.deb into the
# build folder with everything `cmake --install` installs under /usr (the programs,
# the menu entry, the source file type, the icons, the help pages, the examples and
# the man pages). The libraries it depends on are found by dpkg-shlibdeps (Debian's
# dpkg-dev, with file). The Windows build and the core-only builds make no package.
if(WIN32)
  return()
endif()
include(GNUInstallDirs)

# The man pages, written by hand, carry the project's version and are installed
# compressed, as Debian keeps them.
set(man_pages brimsel-cli)
if(TARGET brimsel)
  list(APPEND man_pages brimsel)
endif()
foreach(page ${man_pages})
  set(page_file ${PROJECT_BINARY_DIR}/man/${page}.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${page_file} @ONLY)
  add_custom_command(OUTPUT ${page_file}.gz
    COMMAND gzip -9 -n -k -f ${page_file}
    DEPENDS ${page_file}
    COMMENT "Compressing the man page ${page}.1")
  list(APPEND man_files ${page_file}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_files})
install(FILES ${man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(NOT TARGET brimsel)
  return()
endif()
set(BRIMSEL_PACKAGE_MAINTAINER "Brimsel developers <brimsel@example.org>"
  CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brimsel)
set(CPACK_PACKAGE_VENDOR Brimsel)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workbench for a 16-bit teaching processor")
# The long description in lines of Debian's width.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "An editor, a two-pass assembler with a listing, and a simulator with"
  "breakpoints, register and port grids, a memory view, a device panel and"
  "stepping back through a run, for the small 16-bit processor of the lab's"
  "board, into whose flash it uploads programs over a serial port."
  "brimsel-cli does the same from the command line and runs and grades the"
  "test cases of exercises.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRIMSEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
