# The configuration module: its file on its own, then the plug-in in the real program.
quaxel_add_qtest(tst_configfile
  SOURCES config/tst_configfile.cpp config/ConfigSamples.cpp config/ConfigSamples.h
  LIBS quaxel_config_core)

quaxel_add_fuzzer(fuzz_configfile SOURCES config/fuzz_configfile.cpp LIBS quaxel_config_core
  CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/config/corpus")

set(config_program_sources config/ConfigProgram.cpp config/ConfigProgram.h)
quaxel_add_qtest(tst_configmodule SOURCES config/tst_configmodule.cpp ${config_program_sources}
  LIBS quaxel_map_window quaxel_kernel_accounts TIMEOUT 600)
add_dependencies(tst_configmodule Configuration quaxel_stage)

# Without a session bus (the enciphered fallback file), then with a private keyring.
quaxel_add_qtest(tst_configsecrets_fallback SOURCES config/tst_configsecrets.cpp ${config_program_sources}
  LIBS quaxel_map_window quaxel_kernel_accounts quaxel_config_core)
quaxel_add_qtest(tst_configsecrets_keyring SOURCES config/tst_configsecrets.cpp ${config_program_sources}
  LIBS quaxel_map_window quaxel_kernel_accounts quaxel_config_core
  WRAPPER "${CMAKE_SOURCE_DIR}/tests/support/with-keyring.sh")
foreach(test tst_configsecrets_fallback tst_configsecrets_keyring)
  add_dependencies(${test} Configuration quaxel_stage)
endforeach()
