# Class-level data of the game (static data members) must forget itself with the rest of the class
# state: a ClassEvent or a ClassValue (game/util/class_state.h), or a constant. A plain static member
# would keep one run's state into the next run of the same process.
file(GLOB_RECURSE headers ${SOURCE_DIR}/game/*.h)
set(failures)
foreach(header ${headers})
  file(STRINGS ${header} lines REGEX "^[ \t]*static[ \t]")
  foreach(line ${lines})
    if(line MATCHES "\\(" OR NOT line MATCHES ";[ \t]*(//.*)?$" OR line MATCHES "constexpr|static_assert"
       OR line MATCHES "ClassEvent<|ClassValue<" OR line MATCHES "static (inline )?const [^*]*$")
      continue()
    endif()
    file(RELATIVE_PATH where ${SOURCE_DIR} ${header})
    string(STRIP "${line}" line)
    list(APPEND failures "${where}: ${line}")
  endforeach()
endforeach()
if(failures)
  string(JOIN "\n  " text ${failures})
  message(FATAL_ERROR "Class-level state that no reset forgets (make it a ClassEvent or a ClassValue):\n  ${text}")
endif()
