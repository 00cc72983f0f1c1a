# nlohmann-json for the Windows cross-build: the header-only library from the build
# machine's headers (Debian's nlohmann-json3-dev). Only its own folder is copied into
# the build and put on the include path, never the build machine's /usr/include.
# Defines nlohmann_json::nlohmann_json.
include(FindPackageHandleStandardArgs)
find_path(NLOHMANN_JSON_HOST_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NLOHMANN_JSON_HOST_INCLUDE_DIR)
  # The version stands in detail/abi_macros.hpp since 3.11, before in json.hpp.
  set(version_file ${NLOHMANN_JSON_HOST_INCLUDE_DIR}/nlohmann/detail/abi_macros.hpp)
  if(NOT EXISTS ${version_file})
    set(version_file ${NLOHMANN_JSON_HOST_INCLUDE_DIR}/nlohmann/json.hpp)
  endif()
  file(STRINGS ${version_file} version_lines
    REGEX "#define NLOHMANN_JSON_VERSION_(MAJOR|MINOR|PATCH) ")
  foreach(part MAJOR MINOR PATCH)
    string(REGEX REPLACE ".*#define NLOHMANN_JSON_VERSION_${part} ([0-9]+).*" "\\1" ${part}
      "${version_lines}")
  endforeach()
  set(nlohmann_json_VERSION "${MAJOR}.${MINOR}.${PATCH}")
endif()
find_package_handle_standard_args(nlohmann_json REQUIRED_VARS NLOHMANN_JSON_HOST_INCLUDE_DIR
  VERSION_VAR nlohmann_json_VERSION)
if(nlohmann_json_FOUND AND NOT TARGET nlohmann_json::nlohmann_json)
  set(dir ${CMAKE_BINARY_DIR}/host-headers/nlohmann_json)
  file(COPY ${NLOHMANN_JSON_HOST_INCLUDE_DIR}/nlohmann DESTINATION ${dir})
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${dir})
endif()
