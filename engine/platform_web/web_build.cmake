# The browser build (included by the top CMakeLists.txt under emscripten): the toolchain's gaps and
# how the page's module is linked.
include_guard(GLOBAL)

# libc++ 13's gaps (<coroutine>, floating-point <charconv>), bridged by the headers of compat/.
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/compat)
# clang 14 warns at every coroutine that its traits come from std::experimental, which is the point.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Errors are caught where the engine guards calls (components, content, preferences), as natively.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(INGOT_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})

# ingot_web_module(<target>): links <target> as the page's module, <target>.js and <target>.wasm.
# The content comes as a packed data file made beside it by scripts/web; WebGL 2 only; the heap
# grows as needed; no threads, so a plain static server serves it.
function(ingot_web_module target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=2097152
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sENVIRONMENT=web
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','HEAPU8','HEAPF32','FS_createPath','FS_createDataFile','FS_createPreloadedFile','addRunDependency','removeRunDependency','callMain']"
    --pre-js ${INGOT_WEB_DIR}/web_module.js
    # File locks that mean something between the page's tabs (web_file_lock.cpp).
    -Wl,--wrap=flock)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${INGOT_WEB_DIR}/web_module.js)
endfunction()
