# The plug-in class and its editor are compiled once per host API: each API's platform
# target provides the PluginApi.h that names the wrapper base `zendravel` derives from.
function(zendravel_add_plugin_library name api_target)
  add_library(${name} STATIC ${ZENDRAVEL_ENGINE_SOURCES} ${ZENDRAVEL_EDITOR_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR}/editor)
  target_link_libraries(${name} PUBLIC ${api_target})
endfunction()
