/*
 * Checks the encrypted account file from the cipher up: Blowfish against known vectors, key
 * stretching against expected bytes, then whole files for exact content, round trips and damage. A
 * record is name:password:role, records are joined by semicolons, and the key text from StretchKey
 * serves both Encode and Decode. The last tests run the command-line tool as a separate process
 * and read its file back through Decode, so tool and library have to agree on key and format. They
 * need the built tool and the staged program folder to exist; files are written below the scratch
 * folder.
 */
#include "BlowfishEcb.h"
#include "TestPaths.h"
#include "Text8Bit.h"
#include "UserFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

// The expected key bytes and the golden files below are computed from this value, and the staged
// userdata.bf is decoded with it. Changing it means recomputing those bytes.
const QString DefaultPassphrase = QStringLiteral("5820417396");

// The role is assigned as it comes, with no range check here; the limits are tested on records
// instead.
AccountParams Account(const QString& name, const QString& password, int role)
{
    AccountParams account;
    account.SetName(name);
    account.SetPassword(password);
    account.role = role;
    return account;
}

// Encode takes pointers, so this collects the addresses of the caller's elements in list order.
// They point into the caller's list and are used only during this call.
QByteArray EncodeList(const QList<AccountParams>& accounts, const QString& keyText)
{
    QList<const AccountParams*> pointers;
    for (const AccountParams& account : accounts)
        pointers.append(&account);
    return UserFile::Encode(pointers, keyText);
}

// Published vectors write each half big-endian; the file stores them little-endian.
QByteArray SwapHalves(const QByteArray& block)
{
    // The block must be exactly 8 bytes, as the second reverse runs to the end. For example 01 23
    // 45 67 89 AB CD EF becomes 67 45 23 01 EF CD AB 89. Applying it twice gives the input back,
    // so one helper serves both plain and cipher text.
    QByteArray out = block;
    std::reverse(out.begin(), out.begin() + 4);
    std::reverse(out.begin() + 4, out.end());
    return out;
}

} // namespace

// Test data columns travel through Qt's meta-type system, which has to know the list type before
// addColumn and QFETCH use it. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(QList<AccountParams>)

class TestUserFile : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs the private slots in the order of declaration. A slot ending in _data is not a
    // test itself: it fills the rows for the slot of the same name, which then runs once per row.
    void blowfishVectors_data();
    void blowfishVectors();
    void stretchedKey_data();
    void stretchedKey();
    void roundTrip_data();
    void roundTrip();
    void goldenBytes_data();
    void goldenBytes();
    void records_data();
    void records();
    void damagedFiles_data();
    void damagedFiles();
    void writeIsPrivate();
    void toolWritesWhatTheProgramReads();
    void toolRefusesBadInput_data();
    void toolRefusesBadInput();
};

void TestUserFile::blowfishVectors_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("zero key") << QByteArray::fromHex("0000000000000000")
                              << QByteArray::fromHex("0000000000000000") << QByteArray::fromHex("4EF997456198DD78");
    QTest::newRow("ones") << QByteArray::fromHex("FFFFFFFFFFFFFFFF")
                          << QByteArray::fromHex("FFFFFFFFFFFFFFFF") << QByteArray::fromHex("51866FD5B85ECB8A");
    QTest::newRow("fedcba") << QByteArray::fromHex("FEDCBA9876543210")
                            << QByteArray::fromHex("0123456789ABCDEF") << QByteArray::fromHex("0ACEAB0FC6A0A28D");
    // Key lengths other than 8, as the passphrase's ten bytes.
    QTest::newRow("1-byte key") << QByteArray::fromHex("F0")
                                << QByteArray::fromHex("FEDCBA9876543210") << QByteArray::fromHex("F9AD597C49DB005E");
    // fromHex skips the space between the digits, so this still gives ten bytes.
    QTest::newRow("10-byte key") << QByteArray::fromHex("F0E1D2C3B4A5968778 69")
                                 << QByteArray::fromHex("FEDCBA9876543210") << QByteArray::fromHex("122BA70B3AB64AE0");
    QTest::newRow("24-byte key") << QByteArray::fromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677")
                                 << QByteArray::fromHex("FEDCBA9876543210") << QByteArray::fromHex("05044B62FA52D080");
    // clang-format on
}

void TestUserFile::blowfishVectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    const BlowfishEcb blowfish(key);
    // The data is 8 + 8 + 4 = 20 bytes. Two equal blocks must give equal results, as each is
    // enciphered on its own, and the four bytes short of a full block must stay unchanged in both
    // directions.
    QByteArray data = SwapHalves(plain) + SwapHalves(plain) + QByteArray("tail");
    blowfish.Encrypt(&data);
    QCOMPARE(data, SwapHalves(cipher) + SwapHalves(cipher) + QByteArray("tail"));
    blowfish.Decrypt(&data);
    QCOMPARE(data, SwapHalves(plain) + SwapHalves(plain) + QByteArray("tail"));
}

// The vectors come from outside this code: Python's "cryptography" package (Blowfish
// keyed with the passphrase's bytes) enciphering the passphrase's first 8 bytes, zero
// padded, 7 times in a chain, each 32-bit half byte-swapped before and after since the
// package reads halves big-endian; the chain's 56 bytes up to the first zero byte (0x98,
// unassigned in CP1251, survives the text round trip):
//   from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
//   swap = lambda b: b[3::-1] + b[7:3:-1]
//   x = p[:8].ljust(8, b"\0"); chain = b""
//   for _ in range(7):
//       e = Cipher(algorithms.Blowfish(p), modes.ECB()).encryptor()
//       x = swap(e.update(swap(x)) + e.finalize()); chain += x
void TestUserFile::stretchedKey_data()
{
    // clang-format off
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<QByteArray>("keyBytes");
    QTest::newRow("default: zero byte at 40") << DefaultPassphrase
        << QByteArray::fromHex("9534b5175a0f267b07d3ffd1937433a8c0d0328c2a6f441c4c2da25d446c16c8fb92da3abb5c7f60");
    QTest::newRow("no zero byte: all 56") << "1234567890"
        << QByteArray::fromHex("5cbef1b0482f8d1d12171ce21b7e5197ac19f838f5d10423c7ea280c817ce02f8317d2dbe52d5ff6"
                               "9aaefa614b037adff38f71224f3c7ba2");
    QTest::newRow("0x98 at 20") << "0001118788"
        << QByteArray::fromHex("a612b0381170ca45d7f94a50d4ccec5f3f8d212698d71618619704249d5289aa7d9b19cac6a327db"
                               "28ac195bc5dcbccc95f39bcc434b2efc");
    // When the chain starts with a zero byte, nothing comes before it, so the key text is expected
    // to be empty rather than an error.
    QTest::newRow("zero first byte: empty") << "0001087112" << QByteArray();
    // clang-format on
}

void TestUserFile::stretchedKey()
{
    QFETCH(QString, passphrase);
    QFETCH(QByteArray, keyBytes);
    const QString keyText = UserFile::StretchKey(passphrase);
    // The key text holds one character per key byte, so both lengths must agree before the encoded
    // bytes are compared.
    QCOMPARE(keyText.size(), keyBytes.size());
    QCOMPARE(Text8Bit::Encode(keyText), keyBytes);
}

void TestUserFile::roundTrip_data()
{
    // clang-format off
    QTest::addColumn<QList<AccountParams>>("accounts");
    QTest::addColumn<QString>("passphrase");
    QTest::newRow("installed") << QList<AccountParams>{Account("InitialAdmin/%=!", "", 0), Account("guest", "", 1),
                                                       Account("root", "", 5)}
                               << DefaultPassphrase;
    QTest::newRow("empty passwords") << QList<AccountParams>{Account("guest", "", 1), Account("root", "", 5)}
                                     << DefaultPassphrase;
    // The characters outside ASCII must survive the 8-bit encoding, and the space inside the
    // password must not be mistaken for padding.
    QTest::newRow("cyrillic") << QList<AccountParams>{Account(QStringLiteral("Иванов"), QStringLiteral("пароль ё№"), 3),
                                                      Account("guest", "", 1)}
                              << DefaultPassphrase;
    // 16 bytes of text: a whole block of padding follows.
    QTest::newRow("block boundary") << QList<AccountParams>{Account("operator", "secret1", 2)} << DefaultPassphrase;
    // These ciphertexts hold a byte 0x0A, and a 0x0D followed by something else.
    QTest::newRow("line feed in ciphertext") << QList<AccountParams>{Account("root", "p14", 5)} << DefaultPassphrase;
    QTest::newRow("carriage return in ciphertext") << QList<AccountParams>{Account("root", "p42", 5)}
                                                   << DefaultPassphrase;
    // Uses a key other than the default, two accounts of the same role, and passwords with an
    // inner space and punctuation that does not clash with the separators.
    QTest::newRow("other passphrase") << QList<AccountParams>{Account("Zed", "x y", 4), Account("admin", "~!@#", 4)}
                                      << QStringLiteral("0000000001");
    // clang-format on
}

void TestUserFile::roundTrip()
{
    QFETCH(QList<AccountParams>, accounts);
    QFETCH(QString, passphrase);
    const QString keyText = UserFile::StretchKey(passphrase);
    const QByteArray file = EncodeList(accounts, keyText);
    QVERIFY(!file.isEmpty());
    const QList<AccountParams> decoded = UserFile::Decode(file, keyText);
    // QCOMPARE leaves the function when it fails, so the loop below indexes both lists only when
    // they have the same length. Comparing by index also checks that the order is kept.
    QCOMPARE(decoded.size(), accounts.size());
    for (int i = 0; i < accounts.size(); ++i) {
        QCOMPARE(decoded[i].GetName(), accounts[i].GetName());
        QCOMPARE(decoded[i].GetPassword(), accounts[i].GetPassword());
        QCOMPARE(decoded[i].role, accounts[i].role);
    }
}

// The files that the Python computation above writes: the records joined by ";",
// padded with spaces to whole blocks, each block enciphered with the default key text
// plus zeros up to 56 bytes (halves swapped as above), and every LF byte preceded by CR.
void TestUserFile::goldenBytes_data()
{
    QTest::addColumn<QList<AccountParams>>("accounts");
    QTest::addColumn<QByteArray>("file");
    // The records take 19, 8 and 7 bytes and the separators 2, which is 36. Four spaces fill the
    // fifth block, so the file has 40 bytes.
    QTest::newRow("installed") << QList<AccountParams>{Account("InitialAdmin/%=!", "", 0), Account("guest", "", 1),
                                                       Account("root", "", 5)}
                               << QByteArray::fromHex("dbd77cf98ffbaba4e3bf05fe7880b356a7198c5330baed273612f9e48b3ac4bf"
                                                      "140f65a93ea83925");
    // The text is 10 bytes, padded to 16. Its first cipher byte is 0x0A, so the CR placed before
    // it brings the file to 17 bytes.
    QTest::newRow("line feed") << QList<AccountParams>{Account("root", "p14", 5)}
                               << QByteArray::fromHex("0d0a00620edb4a0599299bea019d747627");
    // Here 0x0D is followed by 0xF3 and is plain cipher data, so the file stays at 16 bytes. The
    // second block equals that of the row above, since both hold ":5" and six spaces.
    QTest::newRow("carriage return") << QList<AccountParams>{Account("root", "p42", 5)}
                                     << QByteArray::fromHex("46da8bd80df3224a299bea019d747627");
}

// A round trip would still pass if Encode and Decode shared the same mistake; comparing with fixed
// bytes pins the format itself.
void TestUserFile::goldenBytes()
{
    QFETCH(QList<AccountParams>, accounts);
    QFETCH(QByteArray, file);
    QCOMPARE(EncodeList(accounts, UserFile::StretchKey(DefaultPassphrase)), file);
}

void TestUserFile::records_data()
{
    // clang-format off
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("role");
    QTest::newRow("guest") << "guest::1" << true << "guest" << "" << 1;
    QTest::newRow("password") << "admin:pw:4" << true << "admin" << "pw" << 4;
    // A role that is present but not a number still gives a valid account, with role 0, whereas an
    // empty role field rejects the record.
    QTest::newRow("role no number") << "admin:pw:x" << true << "admin" << "pw" << 0;
    QTest::newRow("two fields") << "admin:4" << false << "" << "" << 0;
    QTest::newRow("four fields") << "admin:a:b:4" << false << "" << "" << 0;
    QTest::newRow("empty name") << ":pw:4" << false << "" << "" << 0;
    QTest::newRow("empty role") << "admin:pw:" << false << "" << "" << 0;
    QTest::newRow("empty") << "" << false << "" << "" << 0;
    // A role beyond root's would open everything; a damaged record, not an account.
    QTest::newRow("root role") << "admin:pw:5" << true << "admin" << "pw" << 5;
    QTest::newRow("role above root") << "admin:pw:6" << false << "" << "" << 0;
    QTest::newRow("huge role") << "admin:pw:2147483647" << false << "" << "" << 0;
    QTest::newRow("negative role") << "admin:pw:-1" << false << "" << "" << 0;
    // clang-format on
}

void TestUserFile::records()
{
    QFETCH(QString, record);
    QFETCH(bool, valid);
    AccountParams account;
    QCOMPARE(UserFile::RecordToAccount(record, &account), valid);
    // The remaining columns are only fillers for rejected records, so the account is not looked at
    // after a failure.
    if (!valid)
        return;
    QTEST(account.GetName(), "name");
    QTEST(account.GetPassword(), "password");
    QTEST(account.role, "role");
    // The one valid row with role 0 is "admin:pw:x", which is written back with the number in
    // place of the letter. Another valid row with role 0 would need its own expected text here.
    QCOMPARE(UserFile::AccountToRecord(account), account.role == 0 ? QString("admin:pw:0") : record);
}

void TestUserFile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("accounts");
    const QString key = UserFile::StretchKey(DefaultPassphrase);
    // The text is 8 + 1 + 7 + 1 + 6 = 23 bytes, padded to 24. The blocks are "guest::1",
    // ";root::5" and ";zed::2 ", so the cuts below fall on record borders.
    const QByteArray good = EncodeList({Account("guest", "", 1), Account("root", "", 5), Account("zed", "", 2)}, key);
    QTest::newRow("intact") << good << 3;
    QTest::newRow("empty") << QByteArray() << 0;
    // With no CR inserted, 21 bytes remain. Only the two whole blocks count, and they hold the
    // first two accounts.
    QTest::newRow("partial block") << good.left(good.size() - 3) << 2;
    QTest::newRow("one block") << good.left(8) << 1;
    QByteArray flipped = good;
    // Again with no CR inserted, this is byte 14, inside the second block. That block deciphers to
    // garbage, but the third is independent of it, so the last account is still found.
    flipped[good.size() - 10] = char(flipped[good.size() - 10] ^ 0x5a);
    QTest::newRow("corrupted last blocks") << flipped << 2;
    QTest::newRow("other key") << EncodeList({Account("guest", "", 1), Account("root", "", 5)},
                                             UserFile::StretchKey(QStringLiteral("1111111111")))
                               << 0;
    // Built by hand with the cipher, because the zero has to sit inside the plain text. Only the
    // account before the zero is expected to be read.
    QTest::newRow("zero byte inside") << [] {
        const QString key = UserFile::StretchKey(DefaultPassphrase);
        QByteArray plain = QByteArray("guest::1;") + '\0' + QByteArray("root::5");
        // The text has 9 + 1 + 7 = 17 bytes, so 7 spaces bring it to 24.
        plain.append(8 - plain.size() % 8, ' ');
        // The default key text has 40 characters, so 16 zeros fill the key to 56 bytes.
        const QByteArray keyBytes = Text8Bit::Encode(key) + QByteArray(56 - key.size(), '\0');
        BlowfishEcb(keyBytes).Encrypt(&plain);
        return plain.replace("\n", "\r\n");
    }() << 1;
}

void TestUserFile::damagedFiles()
{
    QFETCH(QByteArray, file);
    // The cast is needed because QTEST compares with a column of the same type, here int.
    QTEST(int(UserFile::Decode(file, UserFile::StretchKey(DefaultPassphrase)).size()), "accounts");
}

void TestUserFile::writeIsPrivate()
{
    const QString path = QDir(TestPaths::Scratch()).filePath("private.bf");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents that are longer than the new ones");
    old.close();
    // The file starts out longer than the new content and readable by others, so Write must both
    // replace the content fully and withdraw the old permissions.
    QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    QVERIFY(UserFile::Write(path, QByteArray("12345678")));
    QFile file(path);
    QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("12345678"));
    // A missing parent folder must be reported as a failure.
    QVERIFY(!UserFile::Write(QDir(TestPaths::Scratch()).filePath("missing/folder/userdata.bf"), "12345678"));
}

void TestUserFile::toolWritesWhatTheProgramReads()
{
    const QString folder = QDir(TestPaths::Scratch()).filePath("tool");
    QVERIFY(QDir().mkpath(folder));
    QFile ini(QDir(folder).filePath("installation.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[UserFile]\nPassphrase=4242424242\n");
    ini.close();

    QProcess tool;
    tool.start(QDir(TestPaths::BuildDir()).filePath("bin/quaxel-userfile"),
               {"--program-dir", folder, "--first-run", "root:5", "guest:1", QStringLiteral("Оля:3")});
    QVERIFY(tool.waitForStarted());
    // One password line per account, in argument order: root gets "top secret", guest the empty
    // line, and the third account the last line. Closing the channel afterwards marks the end of
    // input.
    tool.write(QStringLiteral("top secret\n\nпароль\n").toUtf8());
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);

    QFile written(QDir(folder).filePath("userdata.bf"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Decoding with the passphrase from installation.ini shows that the tool took its key from
    // there.
    const QList<AccountParams> accounts =
        UserFile::Decode(written.readAll(), UserFile::StretchKey(QStringLiteral("4242424242")));
    QStringList seen;
    for (const AccountParams& account : accounts)
        seen << UserFile::AccountToRecord(account);
    // The expected order differs from the arguments: guest comes before root, and the initial
    // account, which was not among the arguments, comes first.
    QCOMPARE(seen,
             (QStringList{"InitialAdmin/%=!::0", "guest::1", "root:top secret:5", QStringLiteral("Оля:пароль:3")}));

    // The staged program folder carries the same initial accounts under the default key.
    QFile staged(QDir(TestPaths::StageDir()).filePath("userdata.bf"));
    QVERIFY(staged.open(QIODevice::ReadOnly));
    seen.clear();
    for (const AccountParams& account : UserFile::Decode(staged.readAll(), UserFile::StretchKey(DefaultPassphrase)))
        seen << UserFile::AccountToRecord(account);
    QCOMPARE(seen, (QStringList{"InitialAdmin/%=!::0", "guest::1", "root::5"}));
}

void TestUserFile::toolRefusesBadInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("ini");
    // Each row carries a single fault, so the refusal can be put down to it.
    QTest::newRow("no role") << QStringList{"root"} << QByteArray("\n") << QByteArray();
    QTest::newRow("role out of range") << QStringList{"root:6"} << QByteArray("\n") << QByteArray();
    QTest::newRow("semicolon in name") << QStringList{"ro;ot:5"} << QByteArray("\n") << QByteArray();
    QTest::newRow("colon in password") << QStringList{"root:5"} << QByteArray("a:b\n") << QByteArray();
    QTest::newRow("missing password line") << QStringList{"root:5", "guest:1"} << QByteArray("\n") << QByteArray();
    // Two password lines are given, so that the repeated name is the only thing wrong.
    QTest::newRow("twice") << QStringList{"root:5", "root:4"} << QByteArray("\n\n") << QByteArray();
    QTest::newRow("bad passphrase") << QStringList{"root:5"} << QByteArray("\n")
                                    << QByteArray("[UserFile]\nPassphrase=12345\n");
}

void TestUserFile::toolRefusesBadInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, ini);
    // Each row has its own folder named after its tag, so tags must be usable as folder names.
    const QString folder = QDir(TestPaths::Scratch()).filePath(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(folder));
    // The file object ends with this block, which flushes and closes the settings before the tool
    // starts.
    if (!ini.isEmpty()) {
        QFile file(QDir(folder).filePath("installation.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    QProcess tool;
    tool.start(QDir(TestPaths::BuildDir()).filePath("bin/quaxel-userfile"),
               QStringList{"--program-dir", folder} + arguments);
    QVERIFY(tool.waitForStarted());
    tool.write(input);
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished());
    // A refusal means exit code 1, a message on standard error and no account file left behind.
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(!tool.readAllStandardError().isEmpty());
    QVERIFY(!QFile::exists(QDir(folder).filePath("userdata.bf")));
}

// Files and processes need no display, so the test runs without a GUI application. The moc include
// is required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestUserFile)
#include "tst_userfile.moc"
