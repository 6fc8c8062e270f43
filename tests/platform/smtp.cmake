quaxel_add_qtest(tst_smtp SOURCES smtp/tst_smtp.cpp LIBS quaxel_smtp_core Qt6::Network)
add_dependencies(tst_smtp quaxel_smtp)
