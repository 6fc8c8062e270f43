# The secret store: with a real Secret Service, without a session bus, on a bus where
# no Secret Service answers (the last two keep the enciphered file),
# and a fuzzer over the file's reader.
quaxel_add_qtest(tst_secretstore_fallback
  SOURCES secrets/tst_SecretStoreFallback.cpp secrets/SecretFolder.h secrets/SecretFolder.cpp
    secrets/SecretReadBack.h secrets/SecretReadBack.cpp
  LIBS quaxel_secrets)
quaxel_add_qtest(tst_secretstore_keyring
  SOURCES secrets/tst_SecretStoreKeyring.cpp secrets/SecretFolder.h secrets/SecretFolder.cpp
    secrets/SecretReadBack.h secrets/SecretReadBack.cpp
  LIBS quaxel_secrets
  WRAPPER "${CMAKE_SOURCE_DIR}/tests/support/with-keyring.sh")
quaxel_add_qtest(tst_secretstore_noservice
  SOURCES secrets/tst_SecretStoreNoService.cpp secrets/SecretFolder.h secrets/SecretFolder.cpp
    secrets/BareSessionBus.h secrets/BareSessionBus.cpp
  LIBS quaxel_secrets)
quaxel_add_qtest(tst_secretentries SOURCES secrets/tst_SecretEntries.cpp LIBS quaxel_secrets)

# The reader is compiled into the fuzzer itself so that libFuzzer sees its coverage.
set(secrets_dir "${CMAKE_SOURCE_DIR}/platform/secrets")
quaxel_add_fuzzer(fuzz_secretfile
  SOURCES secrets/fuzz_secretfile.cpp
    "${secrets_dir}/SecretFileCodec.h" "${secrets_dir}/SecretFileCodec.cpp"
    "${secrets_dir}/SecretEntries.h" "${secrets_dir}/SecretEntries.cpp"
  LIBS Qt6::Core OpenSSL::Crypto
  CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/secrets/corpus"
  RUNS 20000)
