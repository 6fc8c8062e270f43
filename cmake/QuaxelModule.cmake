# quaxel_add_module(<target> [PICTURES] [FOLDER <dir>] SOURCES ... [LIBS ...])
# Builds a plug-in as a MODULE library straight into the staged Modules/Optional
# (Modules/Pictures with PICTURES, or FOLDER for test plug-ins). Symbols are hidden
# by default; only the extern "C" entry points marked QUAXEL_EXPORT are visible.
function(quaxel_add_module target)
  cmake_parse_arguments(ARG "PICTURES" "FOLDER;OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  if(ARG_FOLDER)
    set(dir "${ARG_FOLDER}")
  elseif(ARG_PICTURES)
    set(dir "${QUAXEL_STAGE_DIR}/Modules/Pictures")
  else()
    set(dir "${QUAXEL_STAGE_DIR}/Modules/Optional")
  endif()
  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE quaxel_interfaces ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${dir}"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(ARG_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME "${ARG_OUTPUT_NAME}")
  endif()
  if(NOT QUAXEL_SANITIZED)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  if(NOT ARG_FOLDER)
    add_dependencies(quaxel_stage ${target})
  endif()
endfunction()
