# The content step: copies content/ into the build next to the binaries and generates the GUID map.
# It runs on every build (cheap: only changed files are copied).
set(INGOT_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)

function(ingot_add_content_target)
  add_custom_target(content ALL
    COMMAND ingot_content ${PROJECT_SOURCE_DIR}/content ${INGOT_CONTENT_DIR}
    COMMENT "Content: content/ -> ${INGOT_CONTENT_DIR}"
    VERBATIM)
  add_dependencies(content ingot_content)
endfunction()
