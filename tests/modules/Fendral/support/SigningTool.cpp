/*
 * Runs the built signing program and hands back its exit code and output. Sign builds on Run and
 * reduces the outcome to the signature text; the key functions locate the test key pair in the
 * source tree.
 */
#include "SigningTool.h"

#include "TestPaths.h"

#include <QFile>
#include <QProcess>

namespace SigningTool {

QString TestKeyFile()
{
    return TestPaths::SourceDir() + QStringLiteral("/tests/modules/Fendral/keys/update-test.pem");
}

QByteArray TestPublicKey()
{
    QFile file(TestPaths::SourceDir() + QStringLiteral("/tests/modules/Fendral/keys/update-test.pub"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QByteArray::fromBase64(file.readAll().trimmed());
}

Outcome Run(const QStringList& arguments)
{
    QProcess process;
    process.start(TestPaths::BuildDir() + QStringLiteral("/bin/quaxel-update-sign"), arguments);
    Outcome outcome;
    // A tool that did not start, hung or crashed leaves exitCode at -1, so Sign treats it like a
    // reported failure.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return outcome;
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

QString Sign(const QString& file, const QString& version, const QString& keyFile)
{
    const Outcome outcome = Run({QStringLiteral("sign"), keyFile, file, version});
    return outcome.exitCode == 0 ? QString::fromLatin1(outcome.out.trimmed()) : QString();
}

} // namespace SigningTool
