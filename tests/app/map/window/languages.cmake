# The start-up choice runs in a process of its own per case, since the system
# locale is fixed when the application starts.
add_executable(languages_initchild ${CMAKE_CURRENT_LIST_DIR}/languages_initchild.cpp)
target_link_libraries(languages_initchild PRIVATE quaxel_map_window)

quaxel_add_qtest(tst_languages SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_languages.cpp LIBS quaxel_map_window)
qt_add_lrelease(tst_languages TS_FILES ${CMAKE_CURRENT_LIST_DIR}/translations/languages_test.ts
  QM_FILES_OUTPUT_VARIABLE languages_test_qm NO_GLOBAL_TARGET OPTIONS -silent)
add_dependencies(tst_languages languages_initchild quaxel_qt_translations quaxel_lrelease)
target_compile_definitions(tst_languages PRIVATE
  "LANGUAGES_INITCHILD=\"$<TARGET_FILE:languages_initchild>\""
  "LANGUAGES_TEST_QM=\"${languages_test_qm}\"")
