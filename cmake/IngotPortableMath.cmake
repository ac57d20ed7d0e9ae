# The trigonometric functions of every native program are musl's, the same code the web build's C
# library (emscripten's, musl) has: glibc's give other last bits (and pick FMA variants on some CPUs),
# and a match is chaotic enough that one bit makes another match. Same seed, same match on a desktop
# and in a browser. Taken from Debian's musl-dev (its static C library), linked whole into every
# program, and exported to the shared libraries it loads (Bullet's), which then use them too.
include_guard(GLOBAL)

set(INGOT_MUSL_LIBC /usr/lib/${CMAKE_SYSTEM_PROCESSOR}-linux-musl/libc.a)
add_library(ingot_portable_math INTERFACE)
if(NOT EXISTS ${INGOT_MUSL_LIBC})
  message(WARNING "${INGOT_MUSL_LIBC} not found (package musl-dev): the system's trigonometry is used, and "
    "the same seed plays another match here than in the web build")
  return()
endif()
set(_ingot_math_members sinf cosf tanf sincosf asinf acosf atanf atan2f sin cos tan sincos asin acos atan atan2
  __sindf __cosdf __tandf __sin __cos __tan __rem_pio2f __rem_pio2 __rem_pio2_large)
set(_ingot_math_dir ${CMAKE_BINARY_DIR}/portable_math)
set(_ingot_math_objects)
foreach(m ${_ingot_math_members})
  list(APPEND _ingot_math_objects ${_ingot_math_dir}/${m}.lo)
endforeach()
if(NOT EXISTS ${_ingot_math_dir}/__rem_pio2_large.lo OR ${INGOT_MUSL_LIBC} IS_NEWER_THAN ${_ingot_math_dir}/sinf.lo)
  file(MAKE_DIRECTORY ${_ingot_math_dir})
  list(TRANSFORM _ingot_math_members APPEND .lo OUTPUT_VARIABLE _ingot_math_files)
  execute_process(COMMAND ${CMAKE_AR} x ${INGOT_MUSL_LIBC} ${_ingot_math_files}
    WORKING_DIRECTORY ${_ingot_math_dir} RESULT_VARIABLE _ingot_ar)
  if(NOT _ingot_ar EQUAL 0)
    message(FATAL_ERROR "cannot take the trigonometric functions out of ${INGOT_MUSL_LIBC}")
  endif()
endif()
target_link_libraries(ingot_portable_math INTERFACE ${_ingot_math_objects})
