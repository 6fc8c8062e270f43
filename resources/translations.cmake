# Translations of the program's texts: each translations/quaxel_<code>.ts is built
# into Languages/<code>/ of the staged program folder. The quaxel_lupdate target
# brings the .ts sources up to date with the texts of all the program's libraries.
set(quaxel_ts_files "${CMAKE_CURRENT_LIST_DIR}/translations/quaxel_en.ts")
foreach(ts_file IN LISTS quaxel_ts_files)
  get_filename_component(ts_name "${ts_file}" NAME_WE)
  string(REGEX REPLACE "^quaxel_" "" language_code "${ts_name}")
  set_source_files_properties("${ts_file}" PROPERTIES
    OUTPUT_LOCATION "${QUAXEL_STAGE_DIR}/Languages/${language_code}")
endforeach()
get_target_property(program_libraries quaxel_core INTERFACE_LINK_LIBRARIES)
set(translated_sources)
set(translated_include_dirs)
foreach(library IN LISTS program_libraries ITEMS quaxel_interfaces)
  get_target_property(library_dir ${library} SOURCE_DIR)
  get_target_property(library_sources ${library} SOURCES)
  foreach(source IN LISTS library_sources)
    # The generated form headers are left out: lupdate reads the forms themselves.
    if(NOT source MATCHES "/ui_[^/]*\\.h$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${library_dir}")
      list(APPEND translated_sources "${source}")
    endif()
  endforeach()
  list(APPEND translated_include_dirs "${library_dir}")
endforeach()
qt_add_translations(quaxel TS_FILES ${quaxel_ts_files}
  SOURCES ${translated_sources}
  INCLUDE_DIRECTORIES ${translated_include_dirs}
  QM_FILES_OUTPUT_VARIABLE quaxel_qm_files
  LRELEASE_OPTIONS -silent)

# Qt's own Russian texts (standard buttons and dialogs) go with the Russian interface.
get_target_property(qtpaths_program Qt6::qtpaths LOCATION)
execute_process(COMMAND "${qtpaths_program}" --query QT_INSTALL_TRANSLATIONS
  OUTPUT_VARIABLE qt_translations_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
set(qtbase_ru_qm "${qt_translations_dir}/qtbase_ru.qm")
if(NOT EXISTS "${qtbase_ru_qm}")
  message(FATAL_ERROR "Qt's Russian translation ${qtbase_ru_qm} is missing (Debian package qt6-translations-l10n)")
endif()
add_custom_command(OUTPUT "${QUAXEL_STAGE_DIR}/Languages/ru/qtbase_ru.qm"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${QUAXEL_STAGE_DIR}/Languages/ru"
  COMMAND ${CMAKE_COMMAND} -E copy "${qtbase_ru_qm}" "${QUAXEL_STAGE_DIR}/Languages/ru/qtbase_ru.qm"
  DEPENDS "${qtbase_ru_qm}" VERBATIM)
add_custom_target(quaxel_qt_translations ALL DEPENDS "${QUAXEL_STAGE_DIR}/Languages/ru/qtbase_ru.qm")
add_dependencies(quaxel_stage quaxel_qt_translations quaxel_lrelease)
