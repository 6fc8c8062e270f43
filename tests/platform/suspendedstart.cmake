# A process started stopped runs nothing until resumed and inherits none of our descriptors.
quaxel_add_qtest(tst_suspendedprocess SOURCES suspendedstart/tst_suspendedprocess.cpp LIBS quaxel_suspendedstart)
