# The content step: copies content/ into the build next to the binaries, renders the sounds and
# generates the GUID map; then the level check.
# It runs on every build (cheap: only changed files are copied).
set(INGOT_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)

function(ingot_add_content_target)
  add_custom_target(content ALL
    COMMAND ingot_content ${PROJECT_SOURCE_DIR}/content ${INGOT_CONTENT_DIR}
    COMMENT "Content: content/ -> ${INGOT_CONTENT_DIR}"
    VERBATIM)
  add_dependencies(content ingot_content)
  # Every level is checked once the content is in place; a broken one fails the build. Tests need
  # only the content, so they do not wait for the game's libraries that the checker links.
  add_custom_target(level_check ALL
    COMMAND ingot_levelcheck ${INGOT_CONTENT_DIR}
    COMMENT "Levels: checking the levels of ${INGOT_CONTENT_DIR}"
    VERBATIM)
  add_dependencies(level_check content ingot_levelcheck)
endfunction()
