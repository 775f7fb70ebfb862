# The plug-in class and its editor are compiled once per host API: each API's platform
# target provides the PluginApi.h that names the wrapper base `zendravel` derives from.
function(zendravel_add_plugin_library name api_target)
  add_library(${name} STATIC ${ZENDRAVEL_ENGINE_SOURCES} ${ZENDRAVEL_EDITOR_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR}/editor)
  target_link_libraries(${name} PUBLIC ${api_target})
endfunction()

# Only the entry points listed in the module's exports.map leave it; everything else, our code and
# the static libraries, stays inside. Every symbol must resolve when the module is linked.
#
# Under a sanitizer the run-time comes from the host that loads the module (Clang links it into
# executables alone), so symbols stay open; and the module stays loaded after dlclose, as the leak
# check at exit needs its globals to see what they hold and its code to name the allocating calls.
function(zendravel_export_entry_points target)
  set(map ${CMAKE_CURRENT_SOURCE_DIR}/exports.map)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  if(ZENDRAVEL_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,-z,nodelete)
  else()
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
