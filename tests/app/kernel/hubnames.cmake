# The SNMPc hub-names table, its dialog and its parser fuzzer.
quaxel_add_qtest(tst_snmpchubnames SOURCES tst_snmpchubnames.cpp LIBS quaxel_kernel_hubnames)
quaxel_add_qtest(tst_snmpchubnamesdlg SOURCES tst_snmpchubnamesdlg.cpp LIBS quaxel_kernel_hubnames)

# The parser is compiled into the fuzzer itself so that libFuzzer sees its coverage.
quaxel_add_fuzzer(fuzz_hubnames
  SOURCES fuzz_hubnames.cpp
    "${CMAKE_SOURCE_DIR}/app/kernel/hubnames/CSNMPcHubnames.h" "${CMAKE_SOURCE_DIR}/app/kernel/hubnames/CSNMPcHubnames.cpp"
  LIBS quaxel_interfaces
  CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_hubnames"
  RUNS 20000)
if(TARGET fuzz_hubnames)
  target_include_directories(fuzz_hubnames PRIVATE "${CMAKE_SOURCE_DIR}/app/kernel/hubnames")
endif()
