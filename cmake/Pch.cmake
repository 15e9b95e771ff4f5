# Precompiled headers. Every library and test program reads the same standard
# and third-party headers (and the tests the same engine and game headers);
# parsed once into a precompiled header, each unit only loads them. A header
# file can only be shared between units compiled with the same flags, so each
# set is made by a small donor target with exactly the flags of the targets
# that reuse it (REUSE_FROM). Ninja tracks the headers inside it as any other
# dependency: a changed header rebuilds the precompiled header, then its users.
# Under clang only (the sanitizer build, the web page), where reading headers
# is most of a unit's time. GCC's release build spends it optimising: with them
# its libraries and tests compiled no faster (each unit loads a 190 MB file),
# and GCC 12 then reports false std::string warnings from the inlined code.
# RB_PCH=OFF builds without them (to check that every file includes what it uses).
option(RB_PCH "Compile with precompiled headers (clang)" ON)
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(RB_PCH OFF)
endif()

# The standard and third-party headers most units include.
set(RB_PCH_SYSTEM_HEADERS
  <algorithm> <array> <charconv> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <limits> <map> <memory> <optional> <set> <sstream>
  <stdexcept> <string> <string_view> <typeindex> <unordered_map> <utility> <vector>
  <fmt/format.h> <nlohmann/json.hpp>
  <glm/glm.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtc/quaternion.hpp> <glm/gtx/norm.hpp>)

#   rb_pch_donor(rb_pch_x HEADERS <a> [["b.h"]] LINKS lib... DEFINITIONS d... OPTIONS o...)
# A target that only makes the precompiled header; users take it with rb_pch_use.
function(rb_pch_donor name)
  if(NOT RB_PCH)
    return()
  endif()
  cmake_parse_arguments(P "" "" "HEADERS;LINKS;DEFINITIONS;OPTIONS" ${ARGN})
  set(src ${PROJECT_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// Only the precompiled header of ${name}.\n")
  add_library(${name} OBJECT ${src})
  target_link_libraries(${name} PRIVATE ${P_LINKS})
  target_compile_definitions(${name} PRIVATE ${P_DEFINITIONS})
  target_compile_options(${name} PRIVATE ${P_OPTIONS})
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

function(rb_pch_use target donor)
  if(RB_PCH)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()
