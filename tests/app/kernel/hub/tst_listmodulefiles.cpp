/*
 * Checks which files ListModuleFiles finds below a folder, in what order, and what the folder name
 * is relative to. Before each test, init makes a separate program folder and points
 * QUAXEL_PROGRAM_DIR at it; Touch then puts empty files into its module folder. The tests pass in
 * a list or a working directory with misleading contents, to show that neither leaks into the
 * result.
 */
#include "ListModuleFiles.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestListModuleFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void loadOrder();
    void missingFolder();
    void notTheWorkingFolder();

private:
    void Touch(const QString& relative);
    QString m_root;
};

void TestListModuleFiles::init()
{
    m_root = TestPaths::Scratch() + QStringLiteral("/program-") + QTest::currentTestFunction();
    QVERIFY(QDir().mkpath(m_root));
    // Must be set before ListModuleFiles runs, since this is the folder that its relative argument
    // starts from.
    qputenv("QUAXEL_PROGRAM_DIR", m_root.toUtf8());
}

void TestListModuleFiles::Touch(const QString& relative)
{
    const QString path = m_root + QStringLiteral("/Modules/Optional/") + relative;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestListModuleFiles::loadOrder()
{
    // Left out are "c.txt" and "m/readme", the upper-case "D.SO", "n.so.1", which does not end in
    // ".so", and the hidden file. "z.so" is a folder: it is searched but not listed itself.
    for (const char* name :
         {"b.so", "A.so", "c.txt", "D.SO", "n.so.1", ".hidden.so", "m/x.so", "m/readme", "z.so/y.so"})
        Touch(QLatin1String(name));
    // A link back up the tree is not followed twice.
    QVERIFY(
        QFile::link(m_root + QStringLiteral("/Modules/Optional"), m_root + QStringLiteral("/Modules/Optional/m/loop")));

    QStringList files{QStringLiteral("left over")};
    ListModuleFiles(QStringLiteral("Modules/Optional"), &files);

    const QString folder = m_root + QStringLiteral("/Modules/Optional/");
    QCOMPARE(files, QStringList({folder + "A.so", folder + "b.so", folder + "m/x.so", folder + "z.so/y.so"}));
}

void TestListModuleFiles::missingFolder()
{
    // init creates the program folder without Modules/Optional, and the old entry must go even
    // though there is nothing to list.
    QStringList files{QStringLiteral("left over")};
    ListModuleFiles(QStringLiteral("Modules/Optional"), &files);
    QVERIFY(files.isEmpty());
}

void TestListModuleFiles::notTheWorkingFolder()
{
    const QString working = TestPaths::Scratch() + QStringLiteral("/working");
    QVERIFY(QDir().mkpath(working + QStringLiteral("/Modules/Optional")));
    QFile file(working + QStringLiteral("/Modules/Optional/w.so"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working));

    QStringList files;
    ListModuleFiles(QStringLiteral("Modules/Optional"), &files);
    // Restored before the check, because a failed check returns at once and would leave the
    // process in the wrong folder.
    QDir::setCurrent(previous);
    QVERIFY(files.isEmpty());
}

QTEST_GUILESS_MAIN(TestListModuleFiles)
#include "tst_listmodulefiles.moc"
