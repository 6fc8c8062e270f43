// The lists of a patch archive: how their text is read, which lines are accepted, and
// that every file to add or patch must lie in the archive itself.
#include "ReadListFile.h"
#include "UpdateLists.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates missing folders on the way and replaces an existing file. False when the file cannot be
// opened or takes fewer bytes than given; empty content succeeds and leaves an empty file.
bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Utf16(const QString& text)
{
    // The byte order mark at the start is what tells the reader that the text is UTF-16 and not
    // UTF-8.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

} // namespace

class TestFendralLists : public QObject
{
    Q_OBJECT
private slots:
    void readListFile_data();
    void readListFile();
    void missingListFile();
    void plainPath_data();
    void plainPath();
    void load_data();
    void load();
    void linkOutOfTheArchiveIsRefused();
};

// The same two lines are given in several encodings and line endings and must read alike. The
// Cyrillic name shows that the text is really decoded.
void TestFendralLists::readListFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QStringList two{QStringLiteral("/a.dll"), QStringLiteral("/Модули/б.so")};
    QTest::newRow("LF") << QByteArray("/a.dll\n/Модули/б.so\n") << two;
    QTest::newRow("CR LF") << QByteArray("/a.dll\r\n/Модули/б.so\r\n") << two;
    QTest::newRow("no final line break") << QByteArray("/a.dll\n/Модули/б.so") << two;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf/a.dll\n/Модули/б.so\n") << two;
    QTest::newRow("UTF-16 with BOM") << Utf16(QStringLiteral("/a.dll\r\n/Модули/б.so\r\n")) << two;
    // A line break ends a line and does not begin a new one: the three breaks here give three
    // lines, "", "/a.dll" and "". By the same rule an empty file has no lines, not one empty line.
    QTest::newRow("empty lines kept") << QByteArray("\n/a.dll\n\n") << QStringList{"", "/a.dll", ""};
    QTest::newRow("empty file") << QByteArray() << QStringList();
}

void TestFendralLists::readListFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("addlist"));
    QVERIFY(Write(path, bytes));
    QCOMPARE(ReadListFile(path), lines);
}

// A missing list reads like an empty one, so an archive may leave out the lists it does not need.
void TestFendralLists::missingListFile()
{
    QTemporaryDir dir;
    QVERIFY(ReadListFile(dir.filePath(QStringLiteral("none"))).isEmpty());
}

// A plain path starts with a slash and has at least one segment. No segment may be empty, "." or
// "..", and the line may hold no control or undecodable characters.
void TestFendralLists::plainPath_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("plain");
    QTest::newRow("file") << "/quaxel" << true;
    QTest::newRow("in a subfolder") << "/Modules/Optional/Chronda.so" << true;
    QTest::newRow("blank, quote and dollar are data") << "/my dir/it's $HOME" << true;
    // Dots are refused only when they make up the whole segment, so "a..b" and ".hidden" remain
    // ordinary names.
    QTest::newRow("dots inside a name") << "/a..b/.hidden" << true;
    QTest::newRow("no leading slash") << "quaxel" << false;
    QTest::newRow("program folder itself") << "/" << false;
    QTest::newRow("empty segment") << "/Modules//x.so" << false;
    QTest::newRow("trailing slash") << "/Modules/" << false;
    QTest::newRow("dot segment") << "/./quaxel" << false;
    QTest::newRow("parent segment") << "/../../etc/passwd" << false;
    QTest::newRow("parent segment inside") << "/Modules/../../x" << false;
    QTest::newRow("line break") << "/a\nrm -rf /" << false;
    // A carriage return is cut off by ReadListFile when it belongs to the line ending; one that is
    // still in the line is part of the name and is refused.
    QTest::newRow("carriage return") << "/a.dll\r" << false;
    QTest::newRow("tab") << "/a\tb" << false;
    // The replacement character marks a byte that could not be decoded, so the name would no
    // longer match the file that was meant.
    QTest::newRow("undecodable byte") << QStringLiteral("/a") + QChar(QChar::ReplacementCharacter) << false;
}

void TestFendralLists::plainPath()
{
    QFETCH(QString, line);
    QFETCH(bool, plain);
    QCOMPARE(UpdateLists::IsPlainPath(line), plain);
}

// An empty value means that load() does not write that list at all. A single bad line makes the
// whole archive fail.
void TestFendralLists::load_data()
{
    QTest::addColumn<QByteArray>("deletelist");
    QTest::addColumn<QByteArray>("addlist");
    QTest::addColumn<QByteArray>("patchlist");
    QTest::addColumn<bool>("loaded");
    // The empty lines here come through ReadListFile and are dropped while loading, so they are no
    // error.
    QTest::newRow("all present") << QByteArray("/old.dll\n\n/plugins/gone.so\n")
                                 << QByteArray("/plugins/new.so\r\n\r\n") << QByteArray("/quaxel\n") << true;
    QTest::newRow("lists missing") << QByteArray() << QByteArray() << QByteArray() << true;
    // Lines to delete name files of the installed program, so only their form is checked.
    QTest::newRow("deleted file need not be in the archive")
        << QByteArray("/whatever\n") << QByteArray() << QByteArray() << true;
    QTest::newRow("unsafe delete line") << QByteArray("/../outside\n") << QByteArray() << QByteArray() << false;
    QTest::newRow("empty segment") << QByteArray() << QByteArray("/plugins//new.so\n") << QByteArray() << false;
    QTest::newRow("addlist source missing")
        << QByteArray() << QByteArray("/plugins/other.so\n") << QByteArray() << false;
    // The folder exists in the archive, but only a file can be added.
    QTest::newRow("addlist source is a folder") << QByteArray() << QByteArray("/plugins\n") << QByteArray() << false;
    // The archive holds readme.txt itself but no readme.txt.patch, and it is the patch that is
    // looked for.
    QTest::newRow("patch missing") << QByteArray() << QByteArray() << QByteArray("/readme.txt\n") << false;
}

void TestFendralLists::load()
{
    QFETCH(QByteArray, deletelist);
    QFETCH(QByteArray, addlist);
    QFETCH(QByteArray, patchlist);
    QFETCH(bool, loaded);
    QTemporaryDir dir;
    const QString unpacked = dir.filePath(QStringLiteral("from_0.8.4.0_to_0.9.0.0"));
    QVERIFY(Write(unpacked + QStringLiteral("/plugins/new.so"), "new"));
    QVERIFY(Write(unpacked + QStringLiteral("/quaxel.patch"), "patch"));
    QVERIFY(Write(unpacked + QStringLiteral("/readme.txt"), "no patch for it"));
    for (const auto& [name, bytes] :
         {std::pair{"deletelist", deletelist}, {"addlist", addlist}, {"patchlist", patchlist}})
        if (!bytes.isEmpty())
            QVERIFY(Write(unpacked + QLatin1Char('/') + QLatin1String(name), bytes));

    const std::optional<UpdateLists> lists = UpdateLists::Load(unpacked);
    QCOMPARE(lists.has_value(), loaded);
    // Contents are compared in one row only; has_value() was found true for it just above, so the
    // lists may be read.
    if (QTest::currentDataTag() == QByteArrayLiteral("all present")) {
        QCOMPARE(lists->deletes, (QStringList{QStringLiteral("/old.dll"), QStringLiteral("/plugins/gone.so")}));
        QCOMPARE(lists->adds, QStringList{QStringLiteral("/plugins/new.so")});
        QCOMPARE(lists->patches, QStringList{QStringLiteral("/quaxel")});
    }
}

// The lines used here are plain paths, so their text gives no reason to refuse them. Load has to
// find out where the files really lie.
void TestFendralLists::linkOutOfTheArchiveIsRefused()
{
    QTemporaryDir dir;
    const QString unpacked = dir.filePath(QStringLiteral("from_0.8.4.0_to_0.9.0.0"));
    QVERIFY(Write(dir.filePath(QStringLiteral("secret")), "not part of the update"));
    QVERIFY(Write(unpacked + QStringLiteral("/addlist"), "/taken\n"));
    // The first argument is the target and the second the new link: "taken" sits in the archive
    // but leads to the file beside it.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("secret")), unpacked + QStringLiteral("/taken")));
    QVERIFY(!UpdateLists::Load(unpacked));

    // A folder link, too.
    QVERIFY(QFile::remove(unpacked + QStringLiteral("/taken")));
    QVERIFY(QFile::link(dir.path(), unpacked + QStringLiteral("/up")));
    // The link is now in the middle of the path and the last segment is an ordinary file, so
    // looking at the last segment alone would not be enough. Writing again replaces the earlier
    // list.
    QVERIFY(Write(unpacked + QStringLiteral("/addlist"), "/up/secret\n"));
    QVERIFY(!UpdateLists::Load(unpacked));
}

QTEST_GUILESS_MAIN(TestFendralLists)
#include "tst_fendrallists.moc"
