#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The signing tool as release makers run it, and the key pair kept for the tests.
namespace SigningTool {

QString TestKeyFile();
// The raw public key of TestKeyFile().
QByteArray TestPublicKey();

struct Outcome
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
Outcome Run(const QStringList& arguments);

// The base64 signature of file as release version, with keyFile (the test key by
// default); empty when the tool failed.
QString Sign(const QString& file, const QString& version, const QString& keyFile = TestKeyFile());

} // namespace SigningTool
