quaxel_add_qtest(tst_smidata SOURCES tst_smidata.cpp MibFixture.h LIBS quaxel_core)



