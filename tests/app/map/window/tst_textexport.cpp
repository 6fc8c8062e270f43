#include "CItem.h"
#include "CNetworkTextExport.h"
#include "LinkParams.h"
#include "ModalBoxAnswerer.h"
#include "TestMapHost.h"
#include "TestPaths.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

// Root: a network holding a switch (addressed, with a two-line description)
// and a printer (no address, no links), then a top-level router linked twice
// to the switch, the second link starting at the switch.
struct SmallMap
{
    SmallMap()
    {
        IItem* root = map.container->GetRootItem();
        CItem* office = map.Add(root, 0, QStringLiteral("Офис"));
        office->SetDescription(QStringLiteral("Второй этаж"));
        CItem* sw = map.Add(office, 1, QStringLiteral("Коммутатор"));
        sw->SetDescription(QStringLiteral("Стойка 1\nюнит 4"));
        sw->SetAddress(QHostAddress(QStringLiteral("10.0.0.2")));
        sw->SetMAC(QStringLiteral("00-11-22-33-44-55"));
        CItem* printer = map.Add(office, 1, QStringLiteral("Принтер"));
        printer->SetAddress(QHostAddress(QStringLiteral("0.0.0.0")));
        CItem* router = map.Add(root, 1, QStringLiteral("Router"));
        router->SetAddress(QHostAddress(QStringLiteral("192.168.1.1")));
        LinkParams pen;
        map.container->CreateLink(router, sw, QStringLiteral("Аплинк"), &pen);
        map.container->CreateLink(sw, router, QStringLiteral("Резерв"), &pen);
    }

    MapFixture map;
};

const char SmallMapText[] = "Сетевая конфигурация\r\n"
                            "Имя: Офис\r\n"
                            "Описание: Второй этаж\r\n"
                            "\r\n"
                            "    Имя: Коммутатор\r\n"
                            "    Описание: Стойка 1\r\n"
                            "юнит 4\r\n"
                            "    IP: 10.0.0.2\r\n"
                            "    MAC: 00-11-22-33-44-55\r\n"
                            "    Связан с:\r\n"
                            "      Router (связь 'Аплинк') \r\n"
                            "      Router (связь 'Резерв') \r\n"
                            "\r\n"
                            "    Имя: Принтер\r\n"
                            "    Описание: \r\n"
                            "\r\n"
                            "Имя: Router\r\n"
                            "Описание: \r\n"
                            "IP: 192.168.1.1\r\n"
                            "MAC: 00:00:00:00:00:00\r\n"
                            "Связан с:\r\n"
                            "  Коммутатор (связь 'Аплинк') \r\n"
                            "  Коммутатор (связь 'Резерв') \r\n"
                            "\r\n";

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Answers the save-file dialog with path, bypassing its own checks as a
// typed-in name would.
void AnswerSaveDialog(ModalBoxAnswerer* answerer, const QString& path)
{
    answerer->HandleNextDialog([path](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Экспорт конфигурации сети"));
        QCOMPARE(dialog->nameFilters(),
                 QStringList({QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*.*)")}));
        // The whole path typed into the name field: selectFile() races the dialog's
        // folder scan, and browsing to /proc would leave a file model flooded with changes.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

} // namespace

// The network as text: its exact bytes and the command's outcome boxes.
class TestTextExport : public QObject
{
    Q_OBJECT

private slots:
    void exactBytes_data();
    void exactBytes();
    void commandReportsSuccess();
    void commandReportsFailedOpen();
    void commandStartsInDocuments();
};

void TestTextExport::exactBytes_data()
{
    QTest::addColumn<bool>("withItems");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty network") << false << QByteArray("Сетевая конфигурация\r\n");
    QTest::newRow("nested map with links") << true << QByteArray(SmallMapText);
}

void TestTextExport::exactBytes()
{
    QFETCH(bool, withItems);
    QFETCH(QByteArray, expected);
    std::unique_ptr<SmallMap> small;
    std::unique_ptr<MapFixture> empty;
    IItemsContainer* items = nullptr;
    if (withItems) {
        small = std::make_unique<SmallMap>();
        items = small->map.container.get();
    } else {
        empty = std::make_unique<MapFixture>();
        items = empty->container.get();
    }
    const QString path = TestPaths::Scratch() + QStringLiteral("/export.txt");
    QString error;
    QVERIFY(CNetworkTextExport(items).WriteFile(path, &error));
    QCOMPARE(ReadAll(path), expected);
}

void TestTextExport::commandReportsSuccess()
{
    SmallMap small;
    ModalBoxAnswerer answerer;
    const QString path = TestPaths::Scratch() + QStringLiteral("/command.txt");
    AnswerSaveDialog(&answerer, path);
    answerer.AnswerBoxes(QMessageBox::Ok);
    CNetworkTextExport(small.map.container.get()).Run(&small.map.host.window);
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().at(0).title, QStringLiteral("Экспорт конфигурации сети"));
    QCOMPARE(answerer.SeenBoxes().at(0).text, QStringLiteral("Данные сохранены успешно."));
    QCOMPARE(ReadAll(path), QByteArray(SmallMapText));
}

void TestTextExport::commandReportsFailedOpen()
{
    SmallMap small;
    // No file can be made in /proc, whoever runs the test (root included).
    const QString target = QStringLiteral("/proc/quaxel-export.txt");
    ModalBoxAnswerer answerer;
    AnswerSaveDialog(&answerer, target);
    answerer.AnswerBoxes(QMessageBox::Ok);
    CNetworkTextExport(small.map.container.get()).Run(&small.map.host.window);
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().at(0).title, QStringLiteral("Экспорт конфигурации сети"));
    QVERIFY2(answerer.SeenBoxes().at(0).text.startsWith(QStringLiteral("Не удалось сохранить файл ")),
             qPrintable(answerer.SeenBoxes().at(0).text));
    QVERIFY2(answerer.SeenBoxes().at(0).text.contains(target), qPrintable(answerer.SeenBoxes().at(0).text));
    QVERIFY(!QFile::exists(target));
}

void TestTextExport::commandStartsInDocuments()
{
    // Not the program's folder, nor wherever another file dialog was last.
    const QString home = TestPaths::Scratch() + QStringLiteral("/home");
    const QString documents = home + QStringLiteral("/Documents");
    QVERIFY(QDir().mkpath(documents));
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", home.toUtf8());
    const auto restore = qScopeGuard([&realHome] { qputenv("HOME", realHome); });
    // Forget the folders the other tests chose (this run's private store), ours and those
    // Qt's file dialog keeps: one of them is /proc, whose files can block the dialog.
    QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
    QSettings().clear();
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    SmallMap small;
    ModalBoxAnswerer answerer;
    QString opened;
    answerer.HandleNextDialog([&opened](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        opened = dialog->directory().absolutePath();
        dialog->reject();
    });
    CNetworkTextExport(small.map.container.get()).Run(&small.map.host.window);
    QCOMPARE(QDir(opened), QDir(documents));
}

QTEST_MAIN(TestTextExport)
#include "tst_textexport.moc"
