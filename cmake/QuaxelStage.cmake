# The staged program folder: the executable and everything it finds beside itself.
set(QUAXEL_STAGE_FOLDERS
  Modules/Optional Modules/Pictures Modules/Qt
  MIBs/iana MIBs/ietf MIBs/irtf MIBs/tubs MIBs/custom
  hubview Languages licenses Docs)
set(_stage_cmds)
foreach(folder IN LISTS QUAXEL_STAGE_FOLDERS)
  list(APPEND _stage_cmds COMMAND ${CMAKE_COMMAND} -E make_directory "${QUAXEL_STAGE_DIR}/${folder}")
endforeach()
# Installation files kept in resources/<folder> are copied over on every build.
foreach(folder MIBs hubview licenses Docs)
  if(EXISTS "${CMAKE_SOURCE_DIR}/resources/${folder}")
    list(APPEND _stage_cmds COMMAND ${CMAKE_COMMAND} -E copy_directory
      "${CMAKE_SOURCE_DIR}/resources/${folder}" "${QUAXEL_STAGE_DIR}/${folder}")
  endif()
endforeach()
add_custom_target(quaxel_stage ALL ${_stage_cmds} VERBATIM)

# Adds every immediate subfolder of the current source folder that has a CMakeLists.txt,
# so parts of the tree can be added without editing a shared list.
function(quaxel_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Includes every *.cmake fragment of the current source folder (one per feature's tests).
macro(quaxel_include_fragments)
  file(GLOB _fragments CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cmake")
  list(SORT _fragments)
  foreach(_fragment IN LISTS _fragments)
    include(${_fragment})
  endforeach()
endmacro()
