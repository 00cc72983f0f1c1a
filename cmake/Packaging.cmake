# The man pages of the two programs, and the Debian packages for lab machines:
# `cmake --build build --target package` writes two packages into the build folder,
#   brimsel-cli_VERSION_ARCH.deb  the command-line tool, its man page and the examples
#                                 (no Qt: a grading server needs no X stack)
#   brimsel_VERSION_ARCH.deb      the workbench, its menu entry, the source file type,
#                                 the icons, the AppStream metainfo, the help pages and
#                                 its man page, and the browser edition's site for a
#                                 teacher's web server (share/brimsel/web); it depends
#                                 on brimsel-cli of its version
# with everything `cmake --install` installs under /usr, each with its copyright file
# (packaging/debian/) and the changelog (CHANGELOG). The libraries they depend on are
# found by dpkg-shlibdeps (Debian's dpkg-dev, with file). VERSION is BRIMSEL_VERSION
# (cmake/Version.cmake); the files' dates are the commit's (SOURCE_DATE_EPOCH when
# set). The Windows build gets a version resource in its programs instead, and the
# core-only builds make no package.

# A version resource for each program on Windows, with the project's version and
# BRIMSEL_VERSION; brimsel-cli's manifest makes UTF-8 its code page (Windows 10
# 1903 and later), so that file names outside the ANSI code page reach it whole.
if(WIN32)
  string(REPLACE "." ";" brimsel_version_parts "${PROJECT_VERSION}.0.0")
  list(GET brimsel_version_parts 0 BRIMSEL_RC_MAJOR)
  list(GET brimsel_version_parts 1 BRIMSEL_RC_MINOR)
  list(GET brimsel_version_parts 2 BRIMSEL_RC_PATCH)
  foreach(program brimsel-cli brimsel)
    if(NOT TARGET ${program})
      continue()
    endif()
    set(BRIMSEL_RC_NAME ${program})
    if(program STREQUAL brimsel-cli)
      set(BRIMSEL_RC_DESCRIPTION "Brimsel command-line tool")
    else()
      set(BRIMSEL_RC_DESCRIPTION "Brimsel workbench")
    endif()
    set(BRIMSEL_RC_MANIFEST "")
    if(MINGW AND program STREQUAL brimsel-cli)
      set(BRIMSEL_RC_MANIFEST
        "1 24 \"${PROJECT_SOURCE_DIR}/packaging/windows/utf8.manifest\"")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in
      ${PROJECT_BINARY_DIR}/packaging/${program}.rc @ONLY)
    target_sources(${program} PRIVATE ${PROJECT_BINARY_DIR}/packaging/${program}.rc)
  endforeach()
  return()
endif()
include(GNUInstallDirs)

# The man pages, written by hand, carry the version and the date of the commit (today's
# without git) and are installed compressed, as Debian keeps them.
if(BRIMSEL_SOURCE_DATE_EPOCH AND NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${BRIMSEL_SOURCE_DATE_EPOCH}")
  string(TIMESTAMP BRIMSEL_MAN_DATE "%Y-%m-%d" UTC)
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  string(TIMESTAMP BRIMSEL_MAN_DATE "%Y-%m-%d" UTC)
endif()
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
  if(page STREQUAL brimsel)
    set(component workbench)
  else()
    set(component cli)
  endif()
  install(FILES ${page_file}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_files})

# Bash completion of brimsel-cli: its commands and each command's options, read from
# brimsel-cli's own --help, so that they never part from what the tool takes.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion/brimsel-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT cli)

# The examples and exercises, which brimsel-cli test and grade use as well as the
# workbench.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/brimsel/examples COMPONENT cli
  FILES_MATCHING PATTERN "*.s" PATTERN "*.toml" PATTERN "*.md")

if(NOT TARGET brimsel)
  return()
endif()

# What a software centre lists. Its newest release is this version.
file(READ ${PROJECT_SOURCE_DIR}/src/ui/brimsel.metainfo.xml brimsel_metainfo)
if(NOT brimsel_metainfo MATCHES "<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "src/ui/brimsel.metainfo.xml has no release ${PROJECT_VERSION}")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/src/ui/brimsel.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME org.example.brimsel.metainfo.xml
  COMPONENT workbench)
# The help pages registered with doc-base, for the system's documentation browsers.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/brimsel-help.doc-base
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base RENAME brimsel-help COMPONENT workbench)

# The browser edition's site, static files for any web server, as scripts/web.sh
# --build-only leaves it (BRIMSEL_WEB_SITE, web/site by default). A package made before
# the site is built holds none, and the install says so; tests/package/install-test.sh
# checks that it is there.
set(BRIMSEL_WEB_SITE "${PROJECT_SOURCE_DIR}/web/site" CACHE PATH
  "The browser edition's built site (scripts/web.sh --build-only), installed as share/brimsel/web")
install(CODE "
  if(NOT EXISTS \"${BRIMSEL_WEB_SITE}/index.html\")
    message(WARNING \"The browser edition's site is not built in ${BRIMSEL_WEB_SITE} (scripts/web.sh --build-only): none is installed\")
  endif()" COMPONENT workbench)
install(DIRECTORY ${BRIMSEL_WEB_SITE}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/brimsel/web
  COMPONENT workbench OPTIONAL)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/brimsel.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME brimsel COMPONENT workbench)

# The installed programs lose the compiler's .comment section (the compiler's and the
# C library's version strings), as Debian's own packages do.
foreach(program brimsel-cli:cli brimsel:workbench)
  string(REPLACE ":" ";" program "${program}")
  list(GET program 0 name)
  list(GET program 1 component)
  install(CODE "
    set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}\")
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${file}\"
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"objcopy could not take .comment out of \${file}\")
    endif()" COMPONENT ${component})
endforeach()

# The changelog: CHANGELOG, in Debian's format, whose newest entry is this version.
# A build between two releases gets an entry of its own above it.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG brimsel_changelog_top LIMIT_COUNT 1)
if(NOT brimsel_changelog_top MATCHES "^brimsel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "CHANGELOG does not begin with brimsel (${PROJECT_VERSION})")
endif()
set(BRIMSEL_PACKAGE_MAINTAINER "Brimsel developers <brimsel@example.org>"
  CACHE STRING "The Maintainer field of the Debian packages")
file(READ ${PROJECT_SOURCE_DIR}/CHANGELOG brimsel_changelog)
if(NOT BRIMSEL_VERSION STREQUAL PROJECT_VERSION)
  if(BRIMSEL_SOURCE_DATE_EPOCH)
    set(brimsel_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} "${BRIMSEL_SOURCE_DATE_EPOCH}")
    string(TIMESTAMP brimsel_build_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${brimsel_saved_epoch}")
  else()
    string(TIMESTAMP brimsel_build_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  endif()
  string(CONCAT brimsel_changelog
    "brimsel (${BRIMSEL_VERSION}) UNRELEASED; urgency=medium\n\n"
    "  * A build on the way from the release below to the next.\n\n"
    " -- ${BRIMSEL_PACKAGE_MAINTAINER}  ${brimsel_build_date}\n\n"
    "${brimsel_changelog}")
endif()
set(brimsel_changelog_file ${PROJECT_BINARY_DIR}/packaging/changelog)
file(WRITE ${brimsel_changelog_file}.new "${brimsel_changelog}")
file(COPY_FILE ${brimsel_changelog_file}.new ${brimsel_changelog_file} ONLY_IF_DIFFERENT)
add_custom_command(OUTPUT ${brimsel_changelog_file}.gz
  COMMAND gzip -9 -n -k -f ${brimsel_changelog_file}
  DEPENDS ${brimsel_changelog_file}
  COMMENT "Compressing the changelog")
add_custom_target(package_changelog ALL DEPENDS ${brimsel_changelog_file}.gz)

# Each package's copyright file names what it carries: brimsel-cli the project's own
# code and the two header-only libraries, brimsel Qt's parts besides.
file(READ ${PROJECT_SOURCE_DIR}/packaging/debian/copyright brimsel_copyright)
file(READ ${PROJECT_SOURCE_DIR}/packaging/debian/copyright-qt brimsel_copyright_qt)
file(WRITE ${PROJECT_BINARY_DIR}/packaging/brimsel-cli/copyright "${brimsel_copyright}")
file(WRITE ${PROJECT_BINARY_DIR}/packaging/brimsel/copyright
  "${brimsel_copyright}${brimsel_copyright_qt}")
foreach(package brimsel-cli:cli brimsel:workbench)
  string(REPLACE ":" ";" package "${package}")
  list(GET package 0 name)
  list(GET package 1 component)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/${name}/copyright ${brimsel_changelog_file}.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${name} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brimsel)
set(CPACK_PACKAGE_VENDOR Brimsel)
set(CPACK_PACKAGE_VERSION "${BRIMSEL_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli workbench)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION "${BRIMSEL_VERSION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRIMSEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME brimsel-cli)
set(CPACK_DEBIAN_WORKBENCH_PACKAGE_NAME brimsel)
set(CPACK_DEBIAN_WORKBENCH_PACKAGE_DEPENDS "brimsel-cli (= ${BRIMSEL_VERSION})")
# Qt's own texts in German for the German window, loaded from the system at start.
set(CPACK_DEBIAN_WORKBENCH_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The descriptions: a summary line, then lines of Debian's width.
string(JOIN "\n" CPACK_DEBIAN_CLI_DESCRIPTION
  "assembler, simulator and grader for a 16-bit teaching processor"
  "brimsel-cli assembles programs for the small 16-bit processor of the"
  "lab's board into Intel HEX files, turns HEX files back into source, runs"
  "programs in the simulator with breakpoints and watchpoints, uploads them"
  "into the board's flash over a serial port, and runs the test cases of"
  "exercises on a program or grades a whole folder of submissions."
  "."
  "This is the command-line tool of Brimsel, without the windows; the"
  "package brimsel holds the workbench.")
string(JOIN "\n" CPACK_DEBIAN_WORKBENCH_DESCRIPTION
  "workbench for a 16-bit teaching processor"
  "An editor, a two-pass assembler with a listing, and a simulator with"
  "breakpoints, register and port grids, a memory view, a device panel and"
  "stepping back through a run, for the small 16-bit processor of the lab's"
  "board, into whose flash it uploads programs over a serial port. Test"
  "cases of exercises run in the workbench too."
  "."
  "The browser edition, the same workbench as a web page, comes along as"
  "static files for a school's web server, in /usr/share/brimsel/web."
  "."
  "The command-line tool brimsel-cli comes in a package of its own.")
# The files' dates in the packages: the commit's.
set(brimsel_cpack_config ${PROJECT_BINARY_DIR}/packaging/CPackProjectConfig.cmake)
file(WRITE ${brimsel_cpack_config}
  "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT \"${BRIMSEL_SOURCE_DATE_EPOCH}\" STREQUAL \"\")\n"
  "  set(ENV{SOURCE_DATE_EPOCH} \"${BRIMSEL_SOURCE_DATE_EPOCH}\")\n"
  "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${brimsel_cpack_config})
include(CPack)
