# The staged program folder: the executable and everything it finds beside itself.
set(QUAXEL_STAGE_FOLDERS
  Modules/Optional Modules/Pictures Modules/Qt
  MIBs/iana MIBs/ietf MIBs/irtf MIBs/tubs MIBs/custom
  hubview Languages licenses Docs Updates/Download Updates/Backups)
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
# The folders and the files copied from resources/, without the programs and plug-ins
# that the rest of the build puts there: what tests that only read MIBs need.
add_custom_target(quaxel_stage_files ${_stage_cmds} VERBATIM)
add_custom_target(quaxel_stage ALL)
add_dependencies(quaxel_stage quaxel_stage_files)
