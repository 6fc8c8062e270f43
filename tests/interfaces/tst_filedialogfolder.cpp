// Where file dialogs for the operator's own files open, and how a choice is remembered.
#include "FileDialogFolder.h"
#include "ModalBoxAnswerer.h"
#include "TestPaths.h"

#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QtTest>

class TestFileDialogFolder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void start_data();
    void start();
    void saveDialogRemembers();

private:
    QString m_home;
    QString m_documents;
};

void TestFileDialogFolder::initTestCase()
{
    // The remembered folder goes to the settings: only this run's private store.
    QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    m_home = TestPaths::Scratch() + QStringLiteral("/home");
    m_documents = m_home + QStringLiteral("/Documents");
    qputenv("HOME", m_home.toUtf8());
}

void TestFileDialogFolder::init()
{
    QSettings().clear();
    QDir(m_home).removeRecursively();
    QVERIFY(QDir().mkpath(m_home));
}

void TestFileDialogFolder::start_data()
{
    QTest::addColumn<bool>("documents");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("expected");
    QTest::newRow("documents folder") << true << QString() << QStringLiteral("documents");
    QTest::newRow("no documents folder") << false << QString() << QStringLiteral("home");
    QTest::newRow("last folder used") << true << QStringLiteral("exports") << QStringLiteral("exports");
    QTest::newRow("last folder gone") << true << QStringLiteral("gone") << QStringLiteral("documents");
}

void TestFileDialogFolder::start()
{
    QFETCH(bool, documents);
    QFETCH(QString, remembered);
    QFETCH(QString, expected);
    if (documents)
        QVERIFY(QDir().mkpath(m_documents));
    const QString exports = m_home + QStringLiteral("/exports");
    QVERIFY(QDir().mkpath(exports));
    if (remembered == QLatin1String("exports"))
        FileDialogFolder::Remember(exports + QStringLiteral("/report.txt"));
    else if (remembered == QLatin1String("gone"))
        FileDialogFolder::Remember(m_home + QStringLiteral("/gone/report.txt"));
    const QMap<QString, QString> folders{{QStringLiteral("documents"), m_documents},
                                         {QStringLiteral("home"), m_home},
                                         {QStringLiteral("exports"), exports}};
    QCOMPARE(QDir(FileDialogFolder::Start()), QDir(folders.value(expected)));
}

void TestFileDialogFolder::saveDialogRemembers()
{
    QVERIFY(QDir().mkpath(m_documents));
    const QString chosenFolder = m_home + QStringLiteral("/reports");
    QVERIFY(QDir().mkpath(chosenFolder));
    QWidget parent;
    QStringList opened;
    ModalBoxAnswerer answerer;
    const auto answer = [&](const QString& name) {
        answerer.HandleNextDialog([&, name](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            QVERIFY(dialog);
            opened.append(dialog->directory().absolutePath());
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(chosenFolder);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    answer(QStringLiteral("first.txt"));
    QCOMPARE(FileDialogFolder::GetSaveFileName(&parent, QStringLiteral("Export"), QStringLiteral("Text (*.txt)")),
             chosenFolder + QStringLiteral("/first.txt"));
    // The next dialog opens where the last file went; a cancel changes nothing.
    answer(QString());
    QCOMPARE(FileDialogFolder::GetSaveFileName(&parent, QStringLiteral("Export"), QStringLiteral("Text (*.txt)")),
             QString());
    answer(QString());
    FileDialogFolder::GetSaveFileName(&parent, QStringLiteral("Export"), QStringLiteral("Text (*.txt)"));
    QCOMPARE(opened.size(), 3);
    QCOMPARE(QDir(opened[0]), QDir(m_documents));
    QCOMPARE(QDir(opened[1]), QDir(chosenFolder));
    QCOMPARE(QDir(opened[2]), QDir(chosenFolder));
}

QTEST_MAIN(TestFileDialogFolder)
#include "tst_filedialogfolder.moc"
