quaxel_add_qtest(tst_userfile SOURCES tst_userfile.cpp LIBS quaxel_kernel_accounts)
add_dependencies(tst_userfile quaxel-userfile quaxel_stage)

quaxel_add_qtest(tst_authorise SOURCES tst_authorise.cpp UserFileFixture.h LIBS quaxel_kernel_accounts)

quaxel_add_qtest(tst_accountdialogs SOURCES tst_accountdialogs.cpp UserFileFixture.h LIBS quaxel_kernel_accounts)

quaxel_add_fuzzer(fuzz_userfile SOURCES fuzz_userfile.cpp LIBS quaxel_kernel_accounts
  CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_userfile" RUNS 20000)
