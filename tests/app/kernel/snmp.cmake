quaxel_add_qtest(tst_csnmp SOURCES tst_csnmp.cpp SnmpTestServices.h LIBS quaxel_kernel_snmp quaxel_kernel_mib LABELS snmp)
add_dependencies(tst_csnmp quaxel_stage)
