# toml++ for the Windows cross-build: the header-only library from the build machine's
# headers (Debian's libtomlplusplus-dev), which MinGW compiles as well. Only its own
# folder is copied into the build and put on the include path, never the build
# machine's /usr/include. Defines tomlplusplus::tomlplusplus.
include(FindPackageHandleStandardArgs)
find_path(TOMLPLUSPLUS_HOST_INCLUDE_DIR toml++/toml.h PATHS /usr/include /usr/local/include
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(TOMLPLUSPLUS_HOST_INCLUDE_DIR)
  file(STRINGS ${TOMLPLUSPLUS_HOST_INCLUDE_DIR}/toml++/impl/version.h version_lines
    REGEX "#define TOML_LIB_(MAJOR|MINOR|PATCH) ")
  foreach(part MAJOR MINOR PATCH)
    string(REGEX REPLACE ".*#define TOML_LIB_${part} ([0-9]+).*" "\\1" ${part} "${version_lines}")
  endforeach()
  set(tomlplusplus_VERSION "${MAJOR}.${MINOR}.${PATCH}")
endif()
find_package_handle_standard_args(tomlplusplus REQUIRED_VARS TOMLPLUSPLUS_HOST_INCLUDE_DIR
  VERSION_VAR tomlplusplus_VERSION)
if(tomlplusplus_FOUND AND NOT TARGET tomlplusplus::tomlplusplus)
  set(dir ${CMAKE_BINARY_DIR}/host-headers/tomlplusplus)
  file(COPY ${TOMLPLUSPLUS_HOST_INCLUDE_DIR}/toml++ DESTINATION ${dir})
  add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED)
  set_target_properties(tomlplusplus::tomlplusplus PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${dir} INTERFACE_COMPILE_DEFINITIONS TOML_HEADER_ONLY=1)
endif()
