#pragma once

#include <QByteArray>

#include <curl/curl.h>

// Lets a libcurl handle trust the certificates of one more CA file besides the system's
// store, for servers whose certificate a private CA signed.
class CurlExtraCa
{
public:
    // file: a PEM file named by the operator; it must outlive the handle's transfers.
    // Nothing changes for an empty name.
    static void Apply(CURL* handle, const QByteArray& file);

private:
    static CURLcode AddToStore(CURL* handle, void* sslContext, void* file);
};
