# The libraries of the engine and of the game, one per folder, and the rules that keep their layers
# pointing one way.
#
# A library sees the headers of its own folder and of the libraries it links, nothing else: each
# library has an include root of its own in the build (include/<library>/<folder>/<header>, one link
# per header of the folder), and the source tree itself is on no include path. Including a header of
# a library that is not a stated dependency fails to compile ("No such file or directory"); stating a
# dependency that closes a cycle fails the configure step (ingot_check_layers).

set(INGOT_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

# The include root of `target`: links to the headers directly in `folder` (relative to the source
# tree), so a nested folder (gameplay/ai) is a library of its own and not part of its parent.
function(ingot_include_root target folder scope)
  set(root ${INGOT_INCLUDE_ROOTS}/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.hpp)
  foreach(header ${headers})
    get_filename_component(leaf ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${leaf} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# ingot_library(<name> FOLDER <folder> [DEPS <public deps>...] [PRIVATE_DEPS <deps>...]
#               [EXCLUDE <source file names>...])
# A static library of every .cpp directly in <folder> (headers only while it has none). DEPS are
# what its headers need, and so what its users see; PRIVATE_DEPS only its sources.
function(ingot_library name)
  cmake_parse_arguments(L "" "FOLDER" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${L_FOLDER}/*.cpp)
  foreach(excluded ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${L_FOLDER}/${excluded})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    ingot_include_root(${name} ${L_FOLDER} PUBLIC)
    target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    ingot_include_root(${name} ${L_FOLDER} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_DEPS} ${L_PRIVATE_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY INGOT_LIBRARIES ${name})
endfunction()

# Tests, benchmarks and tools see their own trees (tests/support, tools/content) besides the
# libraries they link.
set(INGOT_TREE_ROOT ${INGOT_INCLUDE_ROOTS}/tree)
file(REMOVE_RECURSE ${INGOT_TREE_ROOT})
file(MAKE_DIRECTORY ${INGOT_TREE_ROOT})
foreach(tree tests tools fuzz)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${tree})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${tree} ${INGOT_TREE_ROOT}/${tree} SYMBOLIC)
  endif()
endforeach()
function(ingot_tree_includes target)
  target_include_directories(${target} PRIVATE ${INGOT_TREE_ROOT})
endfunction()

# --- Checks run once everything is defined -------------------------------------------------------

# The link dependencies of `target` as its users get them (generator expressions for link-only
# dependencies unwrapped).
function(_ingot_direct_deps target out)
  get_target_property(type ${target} TYPE)
  set(deps)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND deps ${own})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND deps ${iface})
  endif()
  set(result)
  foreach(dep ${deps})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
    if(dep MATCHES "^\\$<" OR dep STREQUAL "")
      continue()
    endif()
    list(APPEND result ${dep})
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Fails when the stated dependencies of the engine's and the game's libraries form a cycle (CMake
# itself accepts cycles between static libraries).
function(ingot_check_layers)
  get_property(libraries GLOBAL PROPERTY INGOT_LIBRARIES)
  foreach(lib ${libraries})
    set(state_${lib} 0)
  endforeach()
  foreach(start ${libraries})
    if(NOT state_${start} EQUAL 0)
      continue()
    endif()
    # Iterative depth-first walk; the stack holds "node" entries, and "<node>:done" markers.
    set(stack ${start})
    set(path)
    while(stack)
      list(POP_BACK stack node)
      if(node MATCHES "^(.*):done$")
        set(state_${CMAKE_MATCH_1} 2)
        list(POP_BACK path)
        continue()
      endif()
      if(state_${node} EQUAL 2)
        continue()
      endif()
      set(state_${node} 1)
      list(APPEND path ${node})
      list(APPEND stack "${node}:done")
      _ingot_direct_deps(${node} deps)
      foreach(dep ${deps})
        if(NOT dep IN_LIST libraries)
          continue()
        endif()
        if(state_${dep} EQUAL 1)
          list(FIND path ${dep} at)
          list(SUBLIST path ${at} -1 cycle)
          list(APPEND cycle ${dep})
          string(REPLACE ";" " -> " cycle "${cycle}")
          message(FATAL_ERROR "Library dependencies form a cycle: ${cycle}\n"
            "Layers point one way: move what both sides need into the lower library, or invert the call "
            "(an event or an interface the lower library owns).")
        endif()
        if(state_${dep} EQUAL 0)
          list(APPEND stack ${dep})
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()

# Names of the libraries that bring a window system or GL with them. (Dear ImGui is neither: it
# only makes draw lists, which engine_gl draws.)
set(INGOT_SDL_GL_PATTERN "SDL2|GLES|EGL|OpenGL|^engine_(platform_sdl|gl)$")

# Fails when any of `targets` links SDL or GL, directly or through any dependency.
function(ingot_check_no_sdl_gl)
  foreach(target ${ARGN})
    if(NOT TARGET ${target})
      continue()
    endif()
    set(seen)
    set(queue ${target})
    set(via_${target} ${target})
    while(queue)
      list(POP_FRONT queue node)
      if(NOT TARGET ${node})
        continue()
      endif()
      _ingot_direct_deps(${node} deps)
      foreach(dep ${deps})
        if(dep IN_LIST seen)
          continue()
        endif()
        list(APPEND seen ${dep})
        set(via_${dep} "${via_${node}} -> ${dep}")
        if(dep MATCHES "${INGOT_SDL_GL_PATTERN}")
          message(FATAL_ERROR "${target} must link no SDL and no GL, but links ${via_${dep}}")
        endif()
        list(APPEND queue ${dep})
      endforeach()
    endwhile()
  endforeach()
endfunction()
