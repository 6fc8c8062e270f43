// Downloads one 200 MB file from a loopback FTP server (pyftpdlib, another process) and
// prints how much the receiving process's peak resident memory grew: received into a
// buffer in memory, as the update dialog once did, and streamed into a file of the
// download folder while hashing, as it does now. Each receipt runs in a process of its
// own, the two ways alternating over five rounds; the medians are printed with the goal.
#include "DownloadFile.h"
#include "FtpConnection.h"
#include "FtpTestServer.h"
#include "ProcessFigures.h"
#include "SizeRuns.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr qint64 FileSize = 200LL * 1024 * 1024;
constexpr int Rounds = 5;
constexpr long GoalKilobytes = 16 * 1024;
const QString User = QStringLiteral("bench");
const QString Password = QStringLiteral("bench-pass");
const QString Path = QStringLiteral("Quaxel/Windows/big.7z");

// Receives the file in this process; prints the growth of the peak in kilobytes.
int Receive(const QString& way, quint16 port, const QString& folder)
{
    FtpConnection ftp;
    QEventLoop loop;
    bool failed = false;
    QObject::connect(&ftp, &FtpConnection::commandFinished, &loop, [&](int, bool error) {
        failed = failed || error;
        loop.quit();
    });
    ftp.Login(QStringLiteral("127.0.0.1"), port, User, Password, true);
    loop.exec();
    QByteArray bytes;
    std::unique_ptr<QIODevice> target;
    if (way == QLatin1String("memory")) {
        target = std::make_unique<QBuffer>(&bytes);
    } else {
        target = std::make_unique<DownloadFile>(folder, QStringLiteral("big.7z"));
    }
    if (failed || !target->open(QIODevice::WriteOnly))
        return 1;
    const long before = SizeRuns::PeakKilobytes();
    ftp.Get(Path, target.get(), FileSize);
    loop.exec();
    if (failed)
        return 1;
    std::printf("%ld\n", SizeRuns::PeakKilobytes() - before);
    return 0;
}

int Compare()
{
    QTemporaryDir root;
    QTemporaryDir download;
    QDir().mkpath(root.filePath(QStringLiteral("Quaxel/Windows")));
    QFile file(root.filePath(Path));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    QByteArray block(1024 * 1024, '\0');
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char(i * 31 + (i >> 9));
    for (qint64 written = 0; written < FileSize; written += block.size())
        file.write(block);
    file.close();
    FtpTestServer server;
    if (!server.Start(root.path(), User, Password))
        return 1;

    QMap<QString, QList<double>> growth;
    for (int round = 0; round < Rounds; ++round) {
        for (const QString& way : {QStringLiteral("memory"), QStringLiteral("file")}) {
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            run.start(QCoreApplication::applicationFilePath(), {way, QString::number(server.Port()), download.path()});
            if (!run.waitForFinished(-1) || run.exitCode() != 0)
                return 1;
            growth[way].append(run.readAllStandardOutput().trimmed().toDouble());
        }
    }
    std::printf("peak resident memory growth while receiving a %lld MB file (median of %d):\n", FileSize >> 20, Rounds);
    std::printf("  into memory (as before):   %.1f MB\n",
                ProcessFigures::Median(growth[QStringLiteral("memory")]) / 1024.0);
    std::printf("  streamed to a file (now):  %.1f MB (goal: under %ld MB)\n",
                ProcessFigures::Median(growth[QStringLiteral("file")]) / 1024.0, GoalKilobytes / 1024);
    return ProcessFigures::Median(growth[QStringLiteral("file")]) < GoalKilobytes ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The loopback server's script lies in the source tree.
    if (qEnvironmentVariableIsEmpty("QUAXEL_SOURCE_DIR"))
        qputenv("QUAXEL_SOURCE_DIR", QUAXEL_BENCH_SOURCE_DIR);
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4)
        return Receive(arguments[1], quint16(arguments[2].toUInt()), arguments[3]);
    return Compare();
}
