# Rules on the sources that no compiler checks. RULE selects one:
#   class_state  class-level data of the game (static data members) forgets itself with the rest of
#                the class state: a ClassEvent or a ClassValue (game/util/class_state.h), or a
#                constant. A plain static member would keep one run's state into the next run of the
#                same process.
#   enum_names   enum names come from the enum's declaration (engine/core/enum_names.h); a
#                hand-written EnumEntries table would be dead and drift from the enum.
#   gl_draws     every draw call goes through engine/gl/gl_draw.h, which counts them: a glDraw*
#                call anywhere else would be missing from the frame's count.
set(failures)
if(RULE STREQUAL "class_state")
  file(GLOB_RECURSE files ${SOURCE_DIR}/game/*.h)
  set(pattern "^[ \t]*static[ \t]")
  set(advice "Class-level state that no reset forgets (make it a ClassEvent or a ClassValue)")
elseif(RULE STREQUAL "enum_names")
  file(GLOB_RECURSE files ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/game/*.h ${SOURCE_DIR}/tests/*.h
    ${SOURCE_DIR}/tests/*.cpp)
  set(pattern "constexpr auto EnumEntries\\([A-Za-z_:]+\\)")
  set(advice "Hand-written enum name tables (names come from the declaration; a range beyond 0..63 is an EnumNameRange)")
elseif(RULE STREQUAL "gl_draws")
  file(GLOB_RECURSE files ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/engine/*.cpp ${SOURCE_DIR}/game/*.h
    ${SOURCE_DIR}/game/*.cpp ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
  list(REMOVE_ITEM files ${SOURCE_DIR}/engine/gl/gl_draw.cpp)
  set(pattern "glDraw[A-Za-z]*[ \t]*\\(")
  set(advice "Draw calls that the frame's count misses (call engine::gl::DrawElements or DrawElementsInstanced)")
else()
  message(FATAL_ERROR "unknown RULE ${RULE}")
endif()
foreach(file ${files})
  file(STRINGS ${file} lines REGEX "${pattern}")
  foreach(line ${lines})
    if(RULE STREQUAL "class_state")
      if(line MATCHES "\\(" OR NOT line MATCHES ";[ \t]*(//.*)?$" OR line MATCHES "constexpr|static_assert"
         OR line MATCHES "ClassEvent<|ClassValue<" OR line MATCHES "static (inline )?const [^*]*$")
        continue()
      endif()
    endif()
    file(RELATIVE_PATH where ${SOURCE_DIR} ${file})
    string(STRIP "${line}" line)
    list(APPEND failures "${where}: ${line}")
  endforeach()
endforeach()
if(failures)
  string(JOIN "\n  " text ${failures})
  message(FATAL_ERROR "${advice}:\n  ${text}")
endif()
