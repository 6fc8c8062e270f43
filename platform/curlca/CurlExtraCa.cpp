/*
 * Registers a callback through which libcurl hands over its SSL context, so that one more CA file
 * can be loaded into that context's certificate store.
 */
#include "CurlExtraCa.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

void CurlExtraCa::Apply(CURL* handle, const QByteArray& file)
{
    if (file.isEmpty())
        return;
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &CurlExtraCa::AddToStore);
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, file.constData());
}

// Adds the file to the store curl has already filled from the system's.
CURLcode CurlExtraCa::AddToStore(CURL*, void* sslContext, void* file)
{
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    const int loaded = X509_STORE_load_file(store, static_cast<const char*>(file));
    // A failed load leaves entries in OpenSSL's per-thread error queue, where later calls could
    // take them for their own.
    ERR_clear_error();
    return loaded == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}
