# The web build (emscripten): the third-party targets the desktop finds with
# find_package, made from the prefix scripts/web/build-deps fills
# (RB_WEB_DEPS) and, for the header-only libraries, from the system's headers.
if(NOT RB_WEB_DEPS OR NOT EXISTS ${RB_WEB_DEPS}/lib/libSDL2.a OR NOT EXISTS ${RB_WEB_DEPS}/lib/libfmt.a)
  message(FATAL_ERROR "RB_WEB_DEPS must name the prefix of scripts/web/build-deps (run scripts/build web)")
endif()

# The system's include folder holds the desktop C library's headers too, so
# the header-only libraries are reached through a folder of links to just them.
set(RB_WEB_HEADERS ${PROJECT_BINARY_DIR}/web-headers)
file(REMOVE_RECURSE ${RB_WEB_HEADERS})
file(MAKE_DIRECTORY ${RB_WEB_HEADERS})
foreach(d nlohmann glm)
  if(NOT EXISTS /usr/include/${d})
    message(FATAL_ERROR "/usr/include/${d} is missing (scripts/setup installs it)")
  endif()
  file(CREATE_LINK /usr/include/${d} ${RB_WEB_HEADERS}/${d} SYMBOLIC)
endforeach()

function(rb_web_interface name)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(W_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${W_INCLUDES}"
      INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}")
  endif()
  if(W_LIBS)
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES "${W_LIBS}")
  endif()
  if(W_DEFINES)
    set_property(TARGET ${name} PROPERTY INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
  endif()
  if(W_OPTIONS)
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_OPTIONS "${W_OPTIONS}")
  endif()
endfunction()

rb_web_interface(fmt::fmt INCLUDES ${RB_WEB_DEPS}/include LIBS ${RB_WEB_DEPS}/lib/libfmt.a)
rb_web_interface(nlohmann_json::nlohmann_json INCLUDES ${RB_WEB_HEADERS})
rb_web_interface(glm::glm INCLUDES ${RB_WEB_HEADERS})
# SDL's audio resumes the page's audio context on the first touch or key,
# as browsers start audio only after a gesture.
# (The names start with '$', so they go through a file rather than the shell.)
set(RB_WEB_SDL_JS ${PROJECT_BINARY_DIR}/web-sdl-js-functions.json)
file(WRITE ${RB_WEB_SDL_JS} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
rb_web_interface(SDL2::SDL2 INCLUDES ${RB_WEB_DEPS}/include/SDL2 LIBS ${RB_WEB_DEPS}/lib/libSDL2.a
  OPTIONS -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${RB_WEB_SDL_JS})
rb_web_interface(Freetype::Freetype INCLUDES ${RB_WEB_DEPS}/include/freetype2 LIBS ${RB_WEB_DEPS}/lib/libfreetype.a)
rb_web_interface(SQLite::SQLite3 INCLUDES ${RB_WEB_DEPS}/include LIBS ${RB_WEB_DEPS}/lib/libsqlite3.a)
# GL ES 3 is WebGL 2 in the page; its headers come with emscripten.
rb_web_interface(PkgConfig::GLES OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# stb's image reader and writer: on the desktop a system library, here compiled once.
set(RB_WEB_STB ${PROJECT_BINARY_DIR}/web-stb.c)
file(WRITE ${RB_WEB_STB} "#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n"
  "#include <stb_image.h>\n#include <stb_image_write.h>\n")
add_library(stb STATIC ${RB_WEB_STB})
target_include_directories(stb SYSTEM PRIVATE /usr/include/stb)
target_compile_options(stb PRIVATE -w)
