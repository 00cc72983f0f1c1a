# Debian's hardening flags, as dpkg-buildflags gives them to a Debian package (with
# every hardening feature: hardening=+all, unless DEB_BUILD_MAINT_OPTIONS says
# otherwise): the stack protector, _FORTIFY_SOURCE (in optimized builds, where it
# works), format checks, read-only relocations and immediate binding. The flags for
# debug information and optimization stay the build type's own, and source paths stay
# as they are.
#
# On in a normal Linux build with Debian's dpkg-dev, which is the build the packages
# come from; off in the Windows cross-build, the core-only builds and the sanitizer
# and fuzzing builds, or with -DBRIMSEL_HARDENING=OFF.
set(brimsel_hardening_default OFF)
find_program(BRIMSEL_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(BRIMSEL_DPKG_BUILDFLAGS)
if(BRIMSEL_DPKG_BUILDFLAGS AND NOT CMAKE_CROSSCOMPILING AND NOT WIN32 AND NOT BRIMSEL_CORE_ONLY
   AND NOT BRIMSEL_TSAN AND NOT BRIMSEL_FUZZ AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(brimsel_hardening_default ON)
endif()
option(BRIMSEL_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ${brimsel_hardening_default})

if(BRIMSEL_HARDENING)
  if(NOT BRIMSEL_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "BRIMSEL_HARDENING needs dpkg-buildflags (Debian's dpkg-dev)")
  endif()
  if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    set(brimsel_maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
  else()
    set(brimsel_maint_options "hardening=+all")
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${brimsel_maint_options}"
        ${BRIMSEL_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(brimsel_${kind} "")
    foreach(flag ${flags})
      # The build type's -g and -O; the sources' own paths in messages and debug lines.
      if(NOT flag MATCHES "^-(g|O)" AND NOT flag MATCHES "^-f(file|debug|macro)-prefix-map=")
        list(APPEND brimsel_${kind} ${flag})
      endif()
    endforeach()
  endforeach()
  message(STATUS "Hardening: ${brimsel_CPPFLAGS} ${brimsel_CXXFLAGS} ${brimsel_LDFLAGS}")
  foreach(flag ${brimsel_CPPFLAGS})
    if(flag MATCHES "^-D_FORTIFY_SOURCE")
      add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    else()
      add_compile_options(${flag})
    endif()
  endforeach()
  add_compile_options(${brimsel_CXXFLAGS})
  add_link_options(${brimsel_LDFLAGS})
endif()
