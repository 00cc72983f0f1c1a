# BRIMSEL_VERSION: the one version of a build, in --version of both programs, the man
# pages, the Debian packages, the Windows zip and its version resource.
#
# It is the project's version, followed by where the source stands in git, so that a
# newer build is a higher Debian version and apt-get upgrades to it:
#   0.2.0                  the commit tagged v0.2.0
#   0.2.0+5.g1a2b3c4       5 commits after that tag
#   0.2.0~git275.g1a2b3c4  no tag of this version yet: commit 275 on the way to 0.2.0
#                          (dpkg sorts ~ before the release itself)
#   0.2.0                  no git, or a source tree that is no clone (a tarball), even
#                          one unpacked inside another repository
# -DBRIMSEL_VERSION=... gives one instead (a distribution's own).
# BRIMSEL_VERSION_COMMITS is the number of commits (0 without git), the fourth number of
# the Windows version resource. BRIMSEL_SOURCE_DATE_EPOCH is the time of the commit
# (SOURCE_DATE_EPOCH when set), for the dates of the package's files.
#
# Computed when CMake configures; a commit or a checkout configures again (the build
# depends on git's HEAD and its log), so the version never lags behind the source.

set(BRIMSEL_VERSION_COMMITS 0)
set(BRIMSEL_SOURCE_DATE_EPOCH "")
set(brimsel_git_version "${PROJECT_VERSION}")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE brimsel_git_top
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE brimsel_git_failed)
  if(NOT brimsel_git_failed)
    file(REAL_PATH "${brimsel_git_top}" brimsel_git_top)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" brimsel_source_top)
  endif()
  if(NOT brimsel_git_failed AND brimsel_git_top STREQUAL brimsel_source_top)
    macro(_brimsel_git out)
      execute_process(COMMAND ${GIT_EXECUTABLE} ${ARGN} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE ${out} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
        RESULT_VARIABLE brimsel_git_failed)
      if(brimsel_git_failed)
        set(${out} "")
      endif()
    endmacro()
    _brimsel_git(brimsel_hash rev-parse --short=7 HEAD)
    if(brimsel_hash)
      _brimsel_git(BRIMSEL_VERSION_COMMITS rev-list --count HEAD)
      _brimsel_git(brimsel_commit_time log -1 --format=%ct HEAD)
      set(BRIMSEL_SOURCE_DATE_EPOCH "${brimsel_commit_time}")
      # v0.2.0-5-g1a2b3c4 after the tag, v0.2.0-0-g1a2b3c4 on it.
      _brimsel_git(brimsel_describe describe --tags --long --abbrev=7
        --match "v${PROJECT_VERSION}")
      if(brimsel_describe MATCHES "^v${PROJECT_VERSION}-([0-9]+)-g([0-9a-f]+)$")
        if(CMAKE_MATCH_1 EQUAL 0)
          set(brimsel_git_version "${PROJECT_VERSION}")
        else()
          set(brimsel_git_version "${PROJECT_VERSION}+${CMAKE_MATCH_1}.g${CMAKE_MATCH_2}")
        endif()
      else()
        set(brimsel_git_version "${PROJECT_VERSION}~git${BRIMSEL_VERSION_COMMITS}.g${brimsel_hash}")
      endif()
      # A commit, a checkout or a new tag configures again (not in a script: the tests
      # run this file with cmake -P).
      set(brimsel_git_watched HEAD logs/HEAD packed-refs)
      if(CMAKE_SCRIPT_MODE_FILE)
        set(brimsel_git_watched "")
      endif()
      foreach(what ${brimsel_git_watched})
        _brimsel_git(brimsel_git_path rev-parse --path-format=absolute --git-path ${what})
        if(brimsel_git_path AND EXISTS "${brimsel_git_path}" AND NOT IS_DIRECTORY "${brimsel_git_path}")
          set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
            "${brimsel_git_path}")
        endif()
      endforeach()
    endif()
  endif()
endif()
if(NOT BRIMSEL_VERSION)
  set(BRIMSEL_VERSION "${brimsel_git_version}")
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(BRIMSEL_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
endif()
message(STATUS "Brimsel version ${BRIMSEL_VERSION}")
