# The poll plug-in: reply parsing, the poller against real peers, and the whole program.
quaxel_add_qtest(tst_icmpechopacket SOURCES poll/tst_icmpechopacket.cpp LIBS quaxel_poll_core LABELS poll)

quaxel_add_qtest(tst_pollmodule SOURCES poll/tst_pollmodule.cpp poll/RefusingIcmpOpener.h
  LIBS quaxel_poll_core quaxel_kernel_snmp LABELS poll)

quaxel_add_qtest(tst_poller
  SOURCES poll/tst_poller.cpp poll/TestNetworkNamespace.cpp poll/TestNetworkNamespace.h poll/RefusingIcmpOpener.h
  LIBS quaxel_poll_core quaxel_kernel_snmp quaxel_kernel_mib LABELS poll snmp)
add_dependencies(tst_poller quaxel_stage_files)

# The parser is compiled into the fuzzer itself so that libFuzzer sees its coverage.
quaxel_add_fuzzer(fuzz_icmpreply
  SOURCES poll/fuzz_icmpreply.cpp
    "${CMAKE_SOURCE_DIR}/platform/poll/IcmpEchoPacket.cpp" "${CMAKE_SOURCE_DIR}/platform/poll/IcmpEchoPacket.h"
  LIBS Qt6::Core
  CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/poll/corpus/icmpreply" RUNS 50000)

quaxel_add_qtest(tst_pollendtoend SOURCES poll/tst_pollendtoend.cpp
  LIBS quaxel_stagedprogram quaxel_map_window quaxel_map_model quaxel_kernel_accounts quaxel_config_core
  LABELS poll snmp)
add_dependencies(tst_pollendtoend Chronda Poller Configuration quaxel_stage)
