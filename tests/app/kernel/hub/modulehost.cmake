# Module host and picture host: test plug-ins built into one folder, from which each test
# assembles the program folders it needs.
set(QUAXEL_HOST_PLUGIN_DIR "${CMAKE_BINARY_DIR}/tests/modulehost-plugins")

function(quaxel_host_test_module target name create actions logevent confirm)
  quaxel_add_module(${target} FOLDER "${QUAXEL_HOST_PLUGIN_DIR}"
    SOURCES "${CMAKE_CURRENT_LIST_DIR}/plugins/TestModule.cpp")
  target_compile_definitions(${target} PRIVATE "TEST_MODULE_NAME=\"${name}\"" TEST_CREATE=${create}
    TEST_ACTIONS=${actions} TEST_LOG_EVENT=${logevent} TEST_CONFIRM=${confirm})
endfunction()

quaxel_host_test_module(tst_host_alpha alpha 1 1 0 0)
quaxel_host_test_module(tst_host_nocreate nocreate 0 0 1 1)
quaxel_host_test_module(tst_host_null null 2 0 1 1)
quaxel_host_test_module(tst_host_log1 log1 1 0 1 0)
quaxel_host_test_module(tst_host_log2 log2 1 0 1 1)
foreach(container 1 2)
  quaxel_add_module(tst_host_pictures${container} FOLDER "${QUAXEL_HOST_PLUGIN_DIR}"
    SOURCES "${CMAKE_CURRENT_LIST_DIR}/plugins/TestPictures.cpp")
  target_compile_definitions(tst_host_pictures${container} PRIVATE TEST_CONTAINER=${container})
endforeach()

set(host_env "QUAXEL_HOST_PLUGIN_DIR=${QUAXEL_HOST_PLUGIN_DIR}")
set(host_fixture ProgramFolderFixture.h ProgramFolderFixture.cpp)

quaxel_add_qtest(tst_listmodulefiles SOURCES tst_listmodulefiles.cpp LIBS quaxel_kernel_hub)

quaxel_add_qtest(tst_modulemanager SOURCES tst_modulemanager.cpp ${host_fixture} LIBS quaxel_kernel_hub
  ENVIRONMENT "${host_env}")
add_dependencies(tst_modulemanager tst_host_alpha tst_host_nocreate tst_host_null tst_host_log1 tst_host_log2)

quaxel_add_qtest(tst_moduleactionhook SOURCES tst_moduleactionhook.cpp LIBS quaxel_kernel_hub)

quaxel_add_qtest(tst_pixmapmanager SOURCES tst_pixmapmanager.cpp ${host_fixture} LIBS quaxel_kernel_hub
  ENVIRONMENT "${host_env}")
add_dependencies(tst_pixmapmanager tst_host_pictures1 tst_host_pictures2 tst_host_alpha)

quaxel_add_fuzzer(fuzz_wildcardexpression
  SOURCES fuzz_wildcardexpression.cpp "${CMAKE_SOURCE_DIR}/app/kernel/hub/WildcardExpression.cpp"
  LIBS Qt6::Core
  CORPUS "${CMAKE_CURRENT_LIST_DIR}/corpus/wildcardexpression" RUNS 20000)
