#pragma once

#include <QString>

// A self-signed certificate for 127.0.0.1, made by openssl for one test run.
class TestCertificate
{
public:
    // Writes the files into folder; false when openssl failed.
    bool Create(const QString& folder);
    // Certificate and key in one file, as the server takes them.
    QString ServerPem() const { return m_serverPem; }
    // The certificate alone, for a client to trust.
    QString CaFile() const { return m_caFile; }

private:
    QString m_serverPem;
    QString m_caFile;
};
