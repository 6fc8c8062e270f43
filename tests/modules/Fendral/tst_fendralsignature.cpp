// Update files are applied only when their signature covers exactly this file, its size
// and the release version, under the key built into the program; and the signing tool
// that release makers use.
#include "SigningTool.h"
#include "TestPaths.h"
#include "UpdateFileCheck.h"
#include "UpdateSignature.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

enum class Change
{
    None,
    FlipByte,
    ListSizeLarger,
    FileTruncated,
    OtherVersion,
    OtherKey,
    NoKey,
    Renamed,
};

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestFendralSignature : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void check_data();
    void check();
    void statementText();
    void genkeyWritesAnOwnerOnlyKey();
    void genkeyKeepsAnExistingFile();
    void signRefusals_data();
    void signRefusals();

private:
    QTemporaryDir m_dir;
    QString m_otherKey;
};

void TestFendralSignature::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(SigningTool::TestPublicKey().size(), UpdateSignature::PublicKeySize);
    m_otherKey = m_dir.filePath(QStringLiteral("other.pem"));
    QCOMPARE(SigningTool::Run({QStringLiteral("genkey"), m_otherKey}).exitCode, 0);
}

void TestFendralSignature::check_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<UpdateFileCheck::Result>("result");
    QTest::newRow("good") << Change::None << UpdateFileCheck::Result::Good;
    QTest::newRow("one flipped byte") << Change::FlipByte << UpdateFileCheck::Result::BadSignature;
    QTest::newRow("list gives another size") << Change::ListSizeLarger << UpdateFileCheck::Result::WrongSize;
    QTest::newRow("file shorter than the list") << Change::FileTruncated << UpdateFileCheck::Result::WrongSize;
    QTest::newRow("signed for another version") << Change::OtherVersion << UpdateFileCheck::Result::BadSignature;
    QTest::newRow("signed with another key") << Change::OtherKey << UpdateFileCheck::Result::BadSignature;
    QTest::newRow("no key in the build") << Change::NoKey << UpdateFileCheck::Result::BadSignature;
    QTest::newRow("offered under another name") << Change::Renamed << UpdateFileCheck::Result::BadSignature;
}

void TestFendralSignature::check()
{
    QFETCH(Change, change);
    QFETCH(UpdateFileCheck::Result, result);

    QByteArray bytes(100000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 31) ^ (i >> 8));
    const QString name = QStringLiteral("from_0.8.4.0_to_0.9.0.0.7z");
    const QString path = m_dir.filePath(name);
    QVERIFY(WriteFile(path, bytes));
    const QString signedVersion =
        change == Change::OtherVersion ? QStringLiteral("0.9.1.0") : QStringLiteral("0.9.0.0");
    const QString keyFile = change == Change::OtherKey ? m_otherKey : SigningTool::TestKeyFile();
    const QString signature = SigningTool::Sign(path, signedVersion, keyFile);
    QVERIFY(!signature.isEmpty());

    FileEntry entry{name, int(bytes.size()), QStringLiteral("0.9.0.0"), UpdateSignature::Decode(signature)};
    QCOMPARE(entry.signature.size(), UpdateSignature::SignatureSize);
    QByteArray key = SigningTool::TestPublicKey();
    QString checked = path;
    switch (change) {
    case Change::FlipByte:
        bytes[54321] = char(bytes[54321] ^ 0x10);
        QVERIFY(WriteFile(path, bytes));
        break;
    case Change::ListSizeLarger:
        entry.size += 1;
        break;
    case Change::FileTruncated:
        QVERIFY(WriteFile(path, bytes.left(bytes.size() - 1)));
        break;
    case Change::NoKey:
        key.clear();
        break;
    case Change::Renamed:
        entry.name = QStringLiteral("from_0.8.3.0_to_0.9.0.0.7z");
        checked = m_dir.filePath(entry.name);
        QVERIFY(QFile::copy(path, checked));
        break;
    default:
        break;
    }
    QCOMPARE(UpdateFileCheck::Check(checked, entry, key), result);
}

void TestFendralSignature::statementText()
{
    QCOMPARE(UpdateSignature::Statement(QStringLiteral("setup.exe"), QStringLiteral("0.9.0.0"), 1234,
                                        QByteArray::fromHex("00ff10")),
             QByteArray("quaxel-update 1\nname=setup.exe\nversion=0.9.0.0\nsize=1234\nsha256=00ff10\n"));
}

void TestFendralSignature::genkeyWritesAnOwnerOnlyKey()
{
    const QString keyFile = m_dir.filePath(QStringLiteral("new.pem"));
    const SigningTool::Outcome outcome = SigningTool::Run({QStringLiteral("genkey"), keyFile});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(QByteArray::fromBase64(outcome.out.trimmed()).size(), UpdateSignature::PublicKeySize);
    QCOMPARE(QFileInfo(keyFile).permissions(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QFile key(keyFile);
    QVERIFY(key.open(QIODevice::ReadOnly));
    const QByteArray pem = key.readAll();
    QVERIFY(pem.startsWith("-----BEGIN PRIVATE KEY-----"));
    // The private key is in the file only.
    QVERIFY(!outcome.out.contains(pem.split('\n').value(1)));

    // A file signed with the new key passes with its printed public key.
    const QString file = m_dir.filePath(QStringLiteral("setup.exe"));
    QVERIFY(WriteFile(file, "installer"));
    const QString signature = SigningTool::Sign(file, QStringLiteral("1.0.0.0"), keyFile);
    const FileEntry entry{QStringLiteral("../Windows_exe/setup.exe"), 9, QStringLiteral("1.0.0.0"),
                          UpdateSignature::Decode(signature)};
    QCOMPARE(UpdateFileCheck::Check(file, entry, QByteArray::fromBase64(outcome.out.trimmed())),
             UpdateFileCheck::Result::Good);
    QCOMPARE(UpdateFileCheck::Check(file, entry, SigningTool::TestPublicKey()), UpdateFileCheck::Result::BadSignature);
}

void TestFendralSignature::genkeyKeepsAnExistingFile()
{
    const QString keyFile = m_dir.filePath(QStringLiteral("kept.pem"));
    QVERIFY(WriteFile(keyFile, "precious"));
    const SigningTool::Outcome outcome = SigningTool::Run({QStringLiteral("genkey"), keyFile});
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY(outcome.out.isEmpty());
    QFile kept(keyFile);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("precious"));
}

void TestFendralSignature::signRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QString key = SigningTool::TestKeyFile();
    const QString file = TestPaths::SourceDir() + QStringLiteral("/tests/modules/Fendral/keys/update-test.pub");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("version missing") << QStringList{QStringLiteral("sign"), key, file};
    QTest::newRow("unknown command") << QStringList{QStringLiteral("verify"), key, file, QStringLiteral("1.0")};
    QTest::newRow("name the program refuses")
        << QStringList{QStringLiteral("sign"), key, file + QStringLiteral("x y"), QStringLiteral("1.0")};
    QTest::newRow("version of two lines")
        << QStringList{QStringLiteral("sign"), key, file, QStringLiteral("1.0\nname=evil")};
    QTest::newRow("empty version") << QStringList{QStringLiteral("sign"), key, file, QString()};
    QTest::newRow("not a key") << QStringList{QStringLiteral("sign"), file, file, QStringLiteral("1.0")};
    QTest::newRow("missing file") << QStringList{QStringLiteral("sign"), key, file + QStringLiteral(".none"),
                                                 QStringLiteral("1.0")};
}

void TestFendralSignature::signRefusals()
{
    QFETCH(QStringList, arguments);
    const SigningTool::Outcome outcome = SigningTool::Run(arguments);
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY(outcome.out.isEmpty());
    QVERIFY(outcome.err.startsWith("quaxel-update-sign: "));
}

QTEST_GUILESS_MAIN(TestFendralSignature)
#include "tst_fendralsignature.moc"
