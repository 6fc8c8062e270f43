# English translations of the interface, one per deliverable: the program (with the module
# interface and our platform layers) and each plug-in module. Each .ts is built into
# Languages/en/ of the staged program folder, where the program loads every .qm of the
# chosen language; <target>_lupdate (and update_translations) brings a .ts up to date with
# its sources. Qt's own texts are English already, so nothing of Qt is staged for English.

# quaxel_translation(<target> TS <file> TARGETS <library>...): the translation built for
# <target> from the sources of the listed libraries. The sources are also written to
# translations/<target>.lst of the build folder for the completeness check under tests/.
function(quaxel_translation target)
  cmake_parse_arguments(ARG "" "TS" "TARGETS" ${ARGN})
  set(sources)
  set(lst_lines)
  foreach(library IN LISTS ARG_TARGETS)
    get_target_property(library_dir ${library} SOURCE_DIR)
    get_target_property(library_sources ${library} SOURCES)
    foreach(source IN LISTS library_sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${library_dir}")
      # Files made while building (form headers, scanners, parsers) are left out: lupdate
      # reads the forms themselves. Files written at configuration time stay in.
      get_source_file_property(generated "${source}" TARGET_DIRECTORY ${library} GENERATED)
      if(NOT generated AND NOT source MATCHES "/ui_[^/]*\\.h$" AND source MATCHES "\\.(cpp|h|ui)$")
        list(APPEND sources "${source}")
      endif()
    endforeach()
    list(APPEND lst_lines "-I${library_dir}")
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(APPEND lst_lines ${sources})
  list(JOIN lst_lines "\n" lst_content)
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/translations/${target}.lst" CONTENT "${lst_content}\n")

  set_source_files_properties("${ARG_TS}" PROPERTIES OUTPUT_LOCATION "${QUAXEL_STAGE_DIR}/Languages/en")
  qt_add_translations(${target} TS_FILES "${ARG_TS}"
    SOURCES ${sources}
    QM_FILES_OUTPUT_VARIABLE qm_files
    LUPDATE_OPTIONS -locations none -no-obsolete
    LRELEASE_OPTIONS -silent)
  add_dependencies(quaxel_stage ${target}_lrelease)
  set_property(GLOBAL APPEND PROPERTY QUAXEL_TRANSLATIONS ${target})
  set_property(GLOBAL PROPERTY QUAXEL_TRANSLATION_TS_${target} "${ARG_TS}")
endfunction()

quaxel_translation(quaxel TS "${CMAKE_CURRENT_LIST_DIR}/translations/quaxel_en.ts"
  TARGETS quaxel quaxel_interfaces
    quaxel_kernel_settings quaxel_kernel_snmp quaxel_kernel_mib quaxel_kernel_hubnames
    quaxel_kernel_accounts quaxel_kernel_hub
    quaxel_map_model quaxel_map_window
    quaxel_events_core quaxel_events_dialogs
    quaxel_config_core Configuration quaxel_poll_core Poller quaxel_secrets quaxel_smtp_core quaxel_smtp)

# A module's translation is wired once its file is there.
foreach(module IN ITEMS Morvask Chronda Gravost Pellory Fendral Brenvik)
  string(TOLOWER "${module}" name)
  set(ts_file "${CMAKE_SOURCE_DIR}/modules/${module}/translations/${name}_en.ts")
  if(EXISTS "${ts_file}" AND TARGET ${module})
    quaxel_translation(${module} TS "${ts_file}" TARGETS ${module} ${name}_core)
  endif()
endforeach()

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
add_dependencies(quaxel_stage quaxel_qt_translations)
