# Layers the compiler enforces. A layer library sees only the folders it names:
# its include root is a folder of links to exactly those source folders, so an
# include that reaches a folder it may not use fails with "No such file".
# Nothing exports the source root; programs on top (app, tests, tools) use
# rb_source_root, which sees everything.
#
#   rb_layer_library(rb_game_data DIR game/data USES engine game/base LINKS rb_engine rb_game_base)
set(RB_UNITY_BATCH 8 CACHE STRING "Sources per unity unit in the layer libraries (0: one unit per library)")
function(rb_layer_library target)
  cmake_parse_arguments(L "" "DIR" "USES;LINKS;PRIVATE_LINKS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${L_DIR}/*.cpp)
  list(APPEND srcs ${L_SOURCES})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    # A library's files compile eight at a time as one unit (RB_UNITY_BATCH; the
    # web page's build takes each library as one): they share most of
    # their headers and template instantiations, which each file would otherwise
    # compile again. New files join by themselves; one whose local names repeat
    # a neighbour's is marked SKIP_UNITY_BUILD_INCLUSION where its library is
    # made (engine/ or game/CMakeLists.txt). GCC takes a file's anonymous
    # namespace for a header's once it is included into the unit, hence its
    # -Wno-subobject-linkage (RB_LIBRARY_OPTIONS, CMakeLists.txt).
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RB_UNITY_BATCH})
    target_compile_options(${target} PRIVATE ${RB_LIBRARY_OPTIONS})
    rb_pch_use(${target} rb_pch_library)
    set(scope PRIVATE)
    set(link PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
    set(link INTERFACE)
  endif()
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  foreach(d ${L_DIR} ${L_USES})
    get_filename_component(parent ${root}/${d} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${d} ${root}/${d} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
  if(L_LINKS)
    target_link_libraries(${target} ${link} ${L_LINKS})
  endif()
  if(L_PRIVATE_LINKS)
    target_link_libraries(${target} PRIVATE ${L_PRIVATE_LINKS})
  endif()
  set_property(GLOBAL APPEND PROPERTY RB_LAYER_LIBRARIES ${target})
endfunction()

# Every layer library waits for the include check (cmake/CheckIncludes.cmake).
function(rb_check_includes)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/engine/*.h ${PROJECT_SOURCE_DIR}/engine/*.cpp
    ${PROJECT_SOURCE_DIR}/game/*.h ${PROJECT_SOURCE_DIR}/game/*.cpp)
  set(stamp ${PROJECT_BINARY_DIR}/layers/includes.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking includes")
  add_custom_target(rb_include_check ALL DEPENDS ${stamp})
  get_property(libs GLOBAL PROPERTY RB_LAYER_LIBRARIES)
  foreach(lib ${libs})
    add_dependencies(${lib} rb_include_check)
  endforeach()
endfunction()
