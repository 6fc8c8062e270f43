# The secret store: with a real Secret Service, without one (the enciphered file),
# and a fuzzer over the file's reader.
quaxel_add_qtest(tst_secretstore_fallback
  SOURCES secrets/tst_SecretStoreFallback.cpp secrets/SecretFolder.h secrets/SecretFolder.cpp
  LIBS quaxel_secrets)
quaxel_add_qtest(tst_secretstore_keyring
  SOURCES secrets/tst_SecretStoreKeyring.cpp secrets/SecretFolder.h secrets/SecretFolder.cpp
  LIBS quaxel_secrets
  WRAPPER "${CMAKE_SOURCE_DIR}/tests/support/with-keyring.sh")
