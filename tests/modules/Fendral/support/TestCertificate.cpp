/*
 * Has openssl write a key and a self-signed certificate, then joins both into one file for the
 * server. The two paths are set along the way, so they are meaningful only after Create has
 * returned true.
 */
#include "TestCertificate.h"

#include <QFile>
#include <QProcess>

bool TestCertificate::Create(const QString& folder)
{
    m_caFile = folder + QStringLiteral("/cert.pem");
    const QString key = folder + QStringLiteral("/key.pem");
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                   QStringLiteral("-out"), m_caFile});
    // A missing openssl ends here too, since waitForFinished fails for a process that never
    // started.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return false;
    QFile certificate(m_caFile);
    QFile keyFile(key);
    m_serverPem = folder + QStringLiteral("/server.pem");
    QFile pem(m_serverPem);
    // The && chain opens both inputs before server.pem, so a missing part leaves no server file
    // behind.
    return certificate.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly) && pem.open(QIODevice::WriteOnly)
           && pem.write(certificate.readAll() + keyFile.readAll()) > 0;
}
