// The release list: version comparison, the choice of release or patch, the names and
// signatures it must carry, how its plain text is read, and how downloaded files are kept.
#include "DownloadFile.h"
#include "IsNewerVersion.h"
#include "ParseReleaseList.h"
#include "PlainIni.h"
#include "UpdateFileName.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Pins down how a release list turns into at most one file to fetch and how that file reaches the
// disk. Rows made by the small text builders go through PlainIni, IsNewerVersion and
// IsUpdateFileName one at a time, then through ParseReleaseList, which joins these steps and keeps
// the raw list in the download folder. DownloadFile is then checked as the place where the chosen
// file's bytes arrive, replacing an older file only at Commit. Tests that touch the disk make
// their own temporary folder, so they share nothing but constants. This version plays the
// installed one and must stay in step with the patch names below.
const QString Current = QStringLiteral("0.8.4.0");

// A signature of the right form; the list is read, not verified, here.
QByteArray Signature(char fill = 1)
{
    // 64 bytes become 88 base64 characters, the last two being "==". The malformed rows further
    // down rely on this: 63 bytes give 84 characters and no padding at all. A different fill marks
    // whose signature was taken.
    return QByteArray(64, fill).toBase64();
}

// Builds the [Release] section as plain text without checking anything, so a row can put an
// unusable name, version or signature into it.
QByteArray Release(const QByteArray& version, const QByteArray& file = "quaxel-setup.exe", int size = 1000,
                   const QByteArray& signature = Signature())
{
    QByteArray text = "[Release]\nReleaseVersion=" + version + "\nReleaseFile=" + file
                      + "\nReleaseSize=" + QByteArray::number(size) + "\n";
    // Null and empty differ here: QByteArray() leaves the whole line out, while an empty but
    // non-null array would write the key with no value.
    if (!signature.isNull())
        text += "ReleaseSignature=" + signature + "\n";
    return text;
}

// One entry of the patch list. Its default signature is filled with 2, not 1 as for the release,
// so a result that mixes up the two is caught by the signature as well as the name.
struct Patch
{
    QByteArray name;
    int size;
    QByteArray signature = Signature(2);
};

// Writes the array form QSettings uses: a "size" key with the count, then entries numbered from 1
// with a backslash before the field, such as "1\filename". The count always agrees with the
// entries; rows that need a wrong count write the section by hand.
QByteArray Patches(const QList<Patch>& patches)
{
    QByteArray text = "[PatchList]\nsize=" + QByteArray::number(patches.size()) + "\n";
    for (int i = 0; i < patches.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        text += n + "\\filename=" + patches[i].name + "\n" + n + "\\size=" + QByteArray::number(patches[i].size) + "\n";
        if (!patches[i].signature.isNull())
            text += n + "\\signature=" + patches[i].signature + "\n";
    }
    return text;
}

// A patch is found by its name, made of the installed and the offered version. This one fits only
// Current together with a release 0.9.0.0.
const QByteArray ToNine = "from_0.8.4.0_to_0.9.0.0.7z";

} // namespace

// QtTest runs the private slots in the order declared and pairs each test with the slot of the
// same name plus "_data", calling the test once for each row. Renaming one of a pair without the
// other breaks that link.
class TestFendralReleaseList : public QObject
{
    Q_OBJECT
private slots:
    void newerVersion_data();
    void newerVersion();
    void fileName_data();
    void fileName();
    void plainIni_data();
    void plainIni();
    void parse_data();
    void parse();
    void listIsKeptAsReceived();
    void listNeedsTheDownloadFolder();
    void downloadFile_data();
    void downloadFile();
    void uncommittedDownloadLeavesNothing();
    void downloadNeedsAnExistingFolder();
};

void TestFendralReleaseList::newerVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newer");
    // Compared as text, "10" would sort before "8" and the update would be missed; as numbers 10 >
    // 8 decides in the second section.
    QTest::newRow("sections compare as numbers") << "0.10.0.0"
                                                 << "0.8.4.0" << true;
    QTest::newRow("equal") << "0.8.4.0"
                           << "0.8.4.0" << false;
    // The first differing section decides: 3 < 4 settles it, so the 99 after it has no say.
    QTest::newRow("older") << "0.8.3.99"
                           << "0.8.4.0" << false;
    QTest::newRow("last section newer") << "0.8.4.1"
                                        << "0.8.4.0" << true;
    QTest::newRow("missing sections count as 0, newer") << "0.9"
                                                        << "0.8.4.0" << true;
    QTest::newRow("missing sections count as 0, equal") << "0.8.4"
                                                        << "0.8.4.0" << false;
    QTest::newRow("non-numeric section counts as 0") << "0.8.x.1"
                                                     << "0.8.4.0" << false;
    // 5 > 4 is settled before "beta" is reached, so the odd section does no harm to the result.
    QTest::newRow("non-numeric after a newer section") << "0.8.5.beta"
                                                       << "0.8.4.0" << true;
    QTest::newRow("fifth section ignored") << "0.8.4.0.9"
                                           << "0.8.4.0" << false;
    // All sections count as 0, so an empty version is merely "not newer". Telling an empty version
    // from an old one is left to ParseReleaseList, which refuses it.
    QTest::newRow("empty") << ""
                           << "0.8.4.0" << false;
}

void TestFendralReleaseList::newerVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, current);
    QFETCH(bool, newer);
    QCOMPARE(IsNewerVersion(version, current), newer);
}

void TestFendralReleaseList::fileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("installer") << "quaxel-0.9.0.0-setup.exe" << true;
    QTest::newRow("patch") << "from_0.8.4.0_to_0.9.0.0.7z" << true;
    // Two dots are refused only where they begin the name, as the row for the parent folder shows;
    // inside a name they cannot lead out of a folder.
    QTest::newRow("double dot inside") << "a..b" << true;
    // This row and the next fix the limit from both sides: 128 characters pass, 129 do not.
    QTest::newRow("128 characters") << QString(128, QLatin1Char('a')) << true;
    QTest::newRow("129 characters") << QString(129, QLatin1Char('a')) << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot first") << ".hidden" << false;
    QTest::newRow("parent folder") << ".." << false;
    // A name with a leading dash could be taken for an option when passed to a command.
    QTest::newRow("dash first (an option)") << "-rf" << false;
    QTest::newRow("folder") << "a/b.7z" << false;
    QTest::newRow("backslash") << "a\\b.7z" << false;
    QTest::newRow("blank") << "a b.7z" << false;
    QTest::newRow("quote") << "a'b.7z" << false;
    QTest::newRow("dollar") << "a$b.7z" << false;
    // Worth its own row because "$" in a regular expression also matches just before a final line
    // break, so a pattern ending that way would let this name through.
    QTest::newRow("trailing line break") << "a.7z\n" << false;
    QTest::newRow("non-ASCII letter") << QStringLiteral("обн.7z") << false;
}

void TestFendralReleaseList::fileName()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(IsUpdateFileName(name), accepted);
}

void TestFendralReleaseList::plainIni_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QByteArray("[Release]\nReleaseVersion=0.9.0.0\n") << "Release"
                           << "ReleaseVersion"
                           << "0.9.0.0";
    // Blanks are dropped inside the brackets, around the key and around the value, and the CR of a
    // CRLF line end does not stay in the value.
    QTest::newRow("blanks around") << QByteArray("  [ Release ]  \r\n  ReleaseSize =  12  \r\n") << "Release"
                                   << "ReleaseSize"
                                   << "12";
    QTest::newRow("lines end at CR alone") << QByteArray("[Release]\rA=1\rB=2\r") << "Release"
                                           << "B"
                                           << "2";
    // Without skipping the three mark bytes the first line would not start with "[", and its
    // section would be lost.
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[Release]\nA=1\n") << "Release"
                                     << "A"
                                     << "1";
    QTest::newRow("comment after a value") << QByteArray("[Release]\nA=5 ; bytes\n") << "Release"
                                           << "A"
                                           << "5";
    // The base64 padding holds "=", so the key ends at the first "=" and the rest of the line
    // belongs to the value.
    QTest::newRow("quoted, as QSettings writes '='")
        << QByteArray("[Release]\nReleaseSignature=\"ab+/cd==\"\n") << "Release"
        << "ReleaseSignature"
        << "ab+/cd==";
    QTest::newRow("quoted with escapes") << QByteArray("[R]\nA=\"x;\\\"y\\\\\" tail\n") << "R"
                                         << "A"
                                         << "x;\"y\\";
    QTest::newRow("last of two wins") << QByteArray("[R]\nA=1\nA=2\n") << "R"
                                      << "A"
                                      << "2";
    // The section is looked up by exact case, so "R" does not find "[r]" and the value comes back
    // empty, just as for a key that is not there.
    QTest::newRow("sections keep their case") << QByteArray("[r]\nA=1\n") << "R"
                                              << "A"
                                              << "";
    QTest::newRow("comment lines") << QByteArray("[R]\n;A=1\n#A=2\n") << "R"
                                   << "A"
                                   << "";
    // The backslash in the file's key becomes "/" for the lookup, so callers ask for "1/filename".
    QTest::newRow("array entry with a backslash") << QByteArray("[PatchList]\n1\\filename=a.7z\n") << "PatchList"
                                                  << "1/filename"
                                                  << "a.7z";
    QTest::newRow("line without '='") << QByteArray("[R]\nA\nB=1\n") << "R"
                                      << "A"
                                      << "";
    // QSettings would rebuild these as objects; here they stay text.
    QTest::newRow("variant stays text") << QByteArray("[R]\nA=@Variant(\\0\\0\\0\\x7f\\0)\n") << "R"
                                        << "A"
                                        << "@Variant(\\0\\0\\0\\x7f\\0)";
    QTest::newRow("byte array stays text") << QByteArray("[R]\nA=@ByteArray(x)\n") << "R"
                                           << "A"
                                           << "@ByteArray(x)";
    // Keys above the first section header are filed under the empty section name and do not leak
    // into [R].
    QTest::newRow("key before any section") << QByteArray("A=1\n[R]\n") << ""
                                            << "A"
                                            << "1";
}

void TestFendralReleaseList::plainIni()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(PlainIni(text).Value(section, key), value);
}

// The two outcomes without a file differ in "ok": false means the list cannot be used, true with
// an empty name means there is nothing newer to fetch.
void TestFendralReleaseList::parse_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name"); // empty: nothing to download
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("signature");

    // The list carries the bare file name and the parser puts the server folder in front. A name
    // that brings its own folder is refused, as the "../../etc/passwd" row shows.
    const QString release = QStringLiteral("../Windows_exe/quaxel-setup.exe");
    QTest::newRow("no version") << QByteArray("[Release]\nReleaseFile=q.exe\nReleaseSize=5\n") << false << "" << 0
                                << QByteArray();
    QTest::newRow("empty version") << Release("") << false << "" << 0 << QByteArray();
    // The length is given because the array starts with a zero byte; built from the pointer alone
    // it would end there and be empty.
    QTest::newRow("not a list at all") << QByteArray("\x00\x01garbage", 9) << false << "" << 0 << QByteArray();
    QTest::newRow("same version") << Release("0.8.4.0") << true << "" << 0 << QByteArray();
    QTest::newRow("older version") << Release("0.8.3.9") << true << "" << 0 << QByteArray();
    // The name is judged only once a newer version is found, so a bad name in an old release does
    // not turn "nothing to do" into an error.
    QTest::newRow("not newer, unusable name left alone")
        << Release("0.8.4.0", "../x") << true << "" << 0 << QByteArray();
    QTest::newRow("newer release") << Release("0.9.0.0") << true << release << 1000 << Signature();
    QTest::newRow("0.10 is newer") << Release("0.10.0.0") << true << release << 1000 << Signature();
    // A patch wins only when strictly smaller than the release: 999 against 1000 takes the patch,
    // while 1000 against 1000 in the next row stays with the release.
    QTest::newRow("patch smaller") << Release("0.9.0.0") + Patches({{ToNine, 999}}) << true << QString(ToNine) << 999
                                   << Signature(2);
    QTest::newRow("patch equal") << Release("0.9.0.0") + Patches({{ToNine, 1000}}) << true << release << 1000
                                 << Signature();
    QTest::newRow("patch larger") << Release("0.9.0.0") + Patches({{ToNine, 5000}}) << true << release << 1000
                                  << Signature();
    // The match ignores letter case, but the name returned is the one written in the list, not the
    // one built for the comparison.
    QTest::newRow("patch in other letter case") << Release("0.9.0.0") + Patches({{"FROM_0.8.4.0_TO_0.9.0.0.7Z", 10}})
                                                << true << "FROM_0.8.4.0_TO_0.9.0.0.7Z" << 10 << Signature(2);
    QTest::newRow("patch from another version")
        << Release("0.9.0.0") + Patches({{"from_0.8.3.0_to_0.9.0.0.7z", 10}}) << true << release << 1000 << Signature();
    // The search stops at the first matching name. Here that entry has 2000 bytes, more than the
    // release's 1000, so the release is taken although a later match has only 10.
    QTest::newRow("two matches, first larger")
        << Release("0.9.0.0") + Patches({{ToNine, 2000}, {ToNine, 10, Signature(3)}}) << true << release << 1000
        << Signature();
    // Entries with other names are passed over even when smaller. The first match, 20 bytes with
    // signature 2, is taken and the 10-byte one after it is not looked for.
    QTest::newRow("two matches, first smaller")
        << Release("0.9.0.0") + Patches({{"other.7z", 1}, {ToNine, 20}, {ToNine, 10, Signature(3)}}) << true
        << QString(ToNine) << 20 << Signature(2);
    QTest::newRow("release name with a folder")
        << Release("0.9.0.0", "../../etc/passwd") << false << "" << 0 << QByteArray();
    QTest::newRow("release name with a blank")
        << Release("0.9.0.0", "setup now.exe") << false << "" << 0 << QByteArray();
    // The list holds a backslash and an "n" here, not a real line break. Whichever way that is
    // read, the file name rules refuse it.
    QTest::newRow("release name with a line break")
        << Release("0.9.0.0", "setup.exe\\n") << false << "" << 0 << QByteArray();
    QTest::newRow("release name empty") << Release("0.9.0.0", "") << false << "" << 0 << QByteArray();
    // The version goes into the patch's name, which then carries the blank.
    QTest::newRow("chosen patch name with a blank")
        << Release("0.9.0.0 x") + Patches({{"from_0.8.4.0_to_0.9.0.0 x.7z", 10}}) << false << "" << 0 << QByteArray();
    // Only the file that is chosen has its signature judged; the larger patch drops out by size
    // first, so its missing signature does not matter.
    QTest::newRow("patch not chosen, unsigned")
        << Release("0.9.0.0") + Patches({{ToNine, 5000, QByteArray()}}) << true << release << 1000 << Signature();
    QTest::newRow("release signature missing")
        << Release("0.9.0.0", "quaxel-setup.exe", 1000, QByteArray()) << false << "" << 0 << QByteArray();
    QTest::newRow("release signature too short")
        << Release("0.9.0.0", "quaxel-setup.exe", 1000, QByteArray(63, 1).toBase64()) << false << "" << 0
        << QByteArray();
    QTest::newRow("release signature not base64")
        << Release("0.9.0.0", "quaxel-setup.exe", 1000, "!" + Signature().mid(1)) << false << "" << 0 << QByteArray();
    // Without "==" the text still decodes to all 64 bytes in a lenient decoder, so this refusal
    // hangs on the form of the text and not on the decoded length.
    QTest::newRow("release signature without padding")
        << Release("0.9.0.0", "quaxel-setup.exe", 1000, Signature().chopped(2)) << false << "" << 0 << QByteArray();
    // There is no falling back: the patch is chosen by size first, and when it then fails, the
    // list is refused even though the release itself is properly signed.
    QTest::newRow("chosen patch unsigned")
        << Release("0.9.0.0") + Patches({{ToNine, 10, QByteArray()}}) << false << "" << 0 << QByteArray();
    QTest::newRow("chosen patch signature malformed")
        << Release("0.9.0.0") + Patches({{ToNine, 10, "abc"}}) << false << "" << 0 << QByteArray();
    // What QSettings would have decoded is taken as it stands.
    QTest::newRow("version as a byte array") << Release("@ByteArray(1.0.0.0)") << true << "" << 0 << QByteArray();
    // Kept as text, the "@" and the brackets stay in the name and make it unusable; decoded, it
    // would have been an ordinary installer name.
    QTest::newRow("file name as a byte array")
        << Release("0.9.0.0", "@ByteArray(quaxel-setup.exe)") << false << "" << 0 << QByteArray();
    QTest::newRow("signature written by QSettings, quoted")
        << Release("0.9.0.0", "quaxel-setup.exe", 1000, '"' + Signature() + '"') << true << release << 1000
        << Signature();
    // The count is the largest 32-bit int, yet the match in entry 1 is found as usual, so a wrong
    // count alone does not spoil the list.
    QTest::newRow("count far above the entries") << Release("0.9.0.0") + "[PatchList]\nsize=2147483647\n1\\filename="
                                                        + ToNine + "\n1\\size=10\n1\\signature=" + Signature(2) + "\n"
                                                 << true << QString(ToNine) << 10 << Signature(2);
    // Unbounded, this walk kept the GUI thread for many minutes.
    QTest::newRow("count far above the entries, none matches") << Release("0.9.0.0") + "[PatchList]\nsize=2147483647\n"
                                                               << true << release << 1000 << Signature();
    // Entry 2 is absent, so the walk stops there and the fitting entry 3 is never seen, although
    // the count of 3 covers it.
    QTest::newRow("walk ends at the first missing entry")
        << Release("0.9.0.0") + "[PatchList]\nsize=3\n1\\filename=other.7z\n3\\filename=" + ToNine
               + "\n3\\size=10\n3\\signature=" + Signature(2) + "\n"
        << true << release << 1000 << Signature();
    // mid(19) cuts off "[PatchList]\n" (12 characters) and "size=1\n" (7), leaving the entry under
    // the hand-written count of -5. A count below zero means no entries are read.
    QTest::newRow("negative count") << Release("0.9.0.0") + "[PatchList]\nsize=-5\n" + Patches({{ToNine, 10}}).mid(19)
                                    << true << release << 1000 << Signature();
    // MaxPatchEntries strangers followed by the match put it at number MaxPatchEntries + 1, just
    // past the cap, so the release is taken.
    QList<Patch> many;
    for (int i = 0; i < MaxPatchEntries; ++i)
        many.append({"other.7z", 1});
    many.append({ToNine, 10});
    QTest::newRow("entry beyond the cap")
        << Release("0.9.0.0") + Patches(many) << true << release << 1000 << Signature();
    // With one stranger less the match moves to number MaxPatchEntries, the last one still read.
    many.removeAt(0);
    QTest::newRow("last entry within the cap")
        << Release("0.9.0.0") + Patches(many) << true << QString(ToNine) << 10 << Signature(2);
}

void TestFendralReleaseList::parse()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, ok);
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QByteArray, signature);

    QTemporaryDir folder;
    // The list starts with a foreign entry to show that the parser empties it on each outcome,
    // failure included, and does not merely append.
    QList<FileEntry> entries{FileEntry{QStringLiteral("left over"), 1, QString(), QByteArray()}};
    QCOMPARE(ParseReleaseList(list, folder.path(), Current, &entries), ok);
    if (name.isEmpty()) {
        QVERIFY(entries.isEmpty());
        return;
    }
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].name, name);
    QCOMPARE(entries[0].size, size);
    // The row holds base64 as it stands in the list; the entry must hold the decoded bytes.
    QCOMPARE(entries[0].signature, QByteArray::fromBase64(signature));
    QVERIFY(list.contains("ReleaseVersion=" + entries[0].version.toUtf8() + "\n"));
}

void TestFendralReleaseList::listIsKeptAsReceived()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("patches.ini"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The older file is longer than the new list, so writing over it without cutting it short
    // would leave a tail of "x" behind.
    old.write(QByteArray(4096, 'x'));
    old.close();
    // These bytes are not valid UTF-8 and the line ends are mixed, so a copy that went through
    // QString or text mode would differ from what was received.
    const QByteArray list = Release("0.9.0.0") + "; \xcf\xf0\xe8\xec\xe5\xf7\xe0\xed\xe8\xe5\r\n";
    QList<FileEntry> entries;
    QVERIFY(ParseReleaseList(list, folder.path(), Current, &entries));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), list);
}

void TestFendralReleaseList::listNeedsTheDownloadFolder()
{
    QTemporaryDir folder;
    QList<FileEntry> entries;
    // The list has to be stored for the call to succeed. When it cannot be, a good newer release
    // is not reported either, and the folder is not created along the way.
    QVERIFY(!ParseReleaseList(Release("0.9.0.0"), folder.filePath(QStringLiteral("missing")), Current, &entries));
    QVERIFY(entries.isEmpty());
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("missing"))));
}

void TestFendralReleaseList::downloadFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("trailingSlash");
    QTest::addColumn<QString>("saved");
    QTest::newRow("patch") << "from_0.8.4.0_to_0.9.0.0.7z" << false << "from_0.8.4.0_to_0.9.0.0.7z";
    // The name carries the server's folder for the request, but only its last part is used on
    // disk; kept whole, "../" would lead out of the download folder.
    QTest::newRow("release, server folder dropped") << "../Windows_exe/setup.exe" << false << "setup.exe";
    QTest::newRow("folder given with its slash") << "../Windows_exe/setup.exe" << true << "setup.exe";
}

void TestFendralReleaseList::downloadFile()
{
    QFETCH(QString, name);
    QFETCH(bool, trailingSlash);
    QFETCH(QString, saved);
    QTemporaryDir folder;
    // The bytes step by 7 and so run through all 256 values, zero and line ends among them. The
    // stale file's 100000 bytes exceed these 70000, which would expose an uncut tail.
    QByteArray bytes(70000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    QFile stale(folder.filePath(saved));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(100000, 's'));
    stale.close();

    DownloadFile download(folder.path() + (trailingSlash ? QStringLiteral("/") : QString()), name);
    QVERIFY(download.open(QIODevice::WriteOnly));
    // Arrives in pieces; until the commit the older file stands as it was.
    for (qsizetype at = 0; at < bytes.size(); at += 16384)
        QCOMPARE(download.write(bytes.mid(at, 16384)), qMin<qint64>(16384, bytes.size() - at));
    QCOMPARE(QFileInfo(folder.filePath(saved)).size(), qint64(100000));
    // Count and hash are kept while the pieces come in (four of 16384 and one of 4464) and can be
    // asked for before Commit, so a caller can check the download before it replaces anything.
    QCOMPARE(download.Received(), qint64(bytes.size()));
    QCOMPARE(download.Sha256(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    QVERIFY(download.Commit());

    QFile file(folder.filePath(saved));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    // Hidden files are listed too, so a temporary file left beside the result would show.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{saved});
}

void TestFendralReleaseList::uncommittedDownloadLeavesNothing()
{
    QTemporaryDir folder;
    {
        DownloadFile download(folder.path(), QStringLiteral("a.7z"));
        QVERIFY(download.open(QIODevice::WriteOnly));
        QCOMPARE(download.write(QByteArray(50000, 'x')), qint64(50000));
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

void TestFendralReleaseList::downloadNeedsAnExistingFolder()
{
    QTemporaryDir folder;
    DownloadFile download(folder.filePath(QStringLiteral("Download")), QStringLiteral("a.7z"));
    // A missing folder shows up at open, before any data is taken, and is not created.
    QVERIFY(!download.open(QIODevice::WriteOnly));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Download"))));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestFendralReleaseList)
#include "tst_fendralreleaselist.moc"
