quaxel_add_qtest(tst_smidata SOURCES tst_smidata.cpp MibFixture.h LIBS quaxel_kernel_mib)
quaxel_add_qtest(tst_oidtreemodel SOURCES tst_oidtreemodel.cpp MibFixture.h LIBS quaxel_kernel_mib)
quaxel_add_qtest(tst_mibtrapcollector SOURCES tst_mibtrapcollector.cpp MibFixture.h LIBS quaxel_kernel_mib)
quaxel_add_qtest(tst_shippedmibs SOURCES tst_shippedmibs.cpp LIBS quaxel_kernel_mib)
add_dependencies(tst_shippedmibs quaxel_stage)
quaxel_add_fuzzer(fuzz_mibtext SOURCES fuzz_mibtext.cpp LIBS quaxel_kernel_mib quaxel_kernel_snmp
  CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_mibtext" RUNS 20000)
quaxel_add_qtest(tst_smipathdialog SOURCES tst_smipathdialog.cpp MibFixture.h LIBS quaxel_kernel_mib quaxel_kernel_settings)
