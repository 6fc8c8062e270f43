// The about box: its fixed texts, the licence texts read from "licenses" beside the
// program, and the product page chosen by the interface language (caught, never opened).
#include "AboutDialog.h"
#include "CLanguages.h"
#include "LicenseTexts.h"
#include "QuaxelBuildConfig.h"
#include "ScreenShot.h"
#include "TestPaths.h"
#include "UrlCatcher.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// One separator line of 80 dashes, as wide as the column at which the components' tab wraps.
const QString Rule = QString(80, QLatin1Char('-')) + QLatin1Char('\n');

// A fresh program folder in the scratch area; QUAXEL_PROGRAM_DIR points at it.
QString ProgramFolder(const QString& tag)
{
    // Files of an earlier run are removed first. The variable stays set until it is next changed,
    // so call this before building the dialog. The returned path has no slash at its end; callers
    // add one.
    const QString folder = QDir(TestPaths::Scratch()).filePath(tag);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    qputenv("QUAXEL_PROGRAM_DIR", folder.toUtf8());
    return folder;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The parent folder must exist. A failed check returns from this helper only, not from the
    // test. The file is closed when the function ends, so it can be read right after the call.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The text expected for one file in the components' tab. The content brings its own last line end,
// and two more follow it; for an empty A.txt the result is "\nA.txt\n\n\n\n", three rules and a
// blank line.
QString Block(const QString& name, const QString& content)
{
    return QLatin1Char('\n') + name + QStringLiteral("\n\n") + content + QStringLiteral("\n\n") + Rule + Rule + Rule
           + QLatin1Char('\n');
}

// The first line of the edit's text that its layout breaks inside a word; empty when
// every break falls after a blank.
QString BrokenInsideAWord(const QTextEdit* edit)
{
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int line = 0; line + 1 < layout->lineCount(); ++line) {
            const QTextLine shown = layout->lineAt(line);
            // Positions are relative to the block, and a blank at the break counts as part of the
            // line before it. A line starting at 0 with length 80 is judged by character 79.
            if (!block.text().at(shown.textStart() + shown.textLength() - 1).isSpace())
                return block.text().mid(shown.textStart(), shown.textLength());
        }
    }
    return QString();
}

// The dialog takes its licence texts from the program folder, so the slots point
// QUAXEL_PROGRAM_DIR at the right place before they construct it.
class tst_aboutdialog : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        ProgramFolder(QStringLiteral("form"));
        AboutDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("AboutDlg"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("О программе"));
        QVERIFY(!dialog.windowIcon().isNull());
        QVERIFY(!dialog.logoBtn->icon().isNull());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.appVersionLabel->text(), QStringLiteral("Zelvane Quaxel v 0.8.4.0"));

        QCOMPARE(dialog.tabWidget->count(), 4);
        QCOMPARE(dialog.tabWidget->currentIndex(), 0);
        const QStringList titles{QStringLiteral("О программе"), QStringLiteral("Авторы"), QStringLiteral("Лицензия"),
                                 QStringLiteral("Задействованы")};
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(dialog.tabWidget->tabText(i), titles.at(i));

        // The QUAXEL_ macros must expand to plain string literals, since they are joined with
        // their neighbours at compile time.
        QCOMPARE(dialog.mailtoLink->text(),
                 QStringLiteral("<a href='" QUAXEL_SUPPORT_MAILTO "'>Написать разработчикам</a>"));
        QVERIFY(dialog.mailtoLink->openExternalLinks());
        QCOMPARE(dialog.siteLink->text(), QStringLiteral("<a href='" QUAXEL_SITE_URL "'>" QUAXEL_SITE_TEXT "</a>"));
        // Unlike the mail link, this one is not opened by the label itself. It only emits
        // linkActivated, which leaves the dialog to choose the page by language.
        QVERIFY(!dialog.siteLink->openExternalLinks());
        QCOMPARE(dialog.copyrightLabel->text(), QStringLiteral(QUAXEL_LEGAL_NOTICE));
        QCOMPARE(dialog.authorsLabel->text(), QStringLiteral("Авторы:\n" QUAXEL_AUTHORS));
        QCOMPARE(dialog.supportLabel->text(), QStringLiteral("Текущая поддержка:\n" QUAXEL_SUPPORT_CONTACTS));

        QVERIFY(dialog.eulaEdit->isReadOnly());
        QCOMPARE(dialog.usedEdit->lineWrapMode(), QTextEdit::FixedColumnWidth);
        QCOMPARE(dialog.usedEdit->lineWrapColumnOrWidth(), 80);
    }

    void licenceTexts()
    {
        const QString folder = ProgramFolder(QStringLiteral("licences")) + QStringLiteral("/licenses/");
        QDir().mkpath(folder + QStringLiteral("sub"));
        // Windows line ends become plain ones and the missing last line end is added, so the tab
        // shows "Agreement\nsecond line\n".
        Write(folder + QStringLiteral("EULA.txt"), "Agreement\r\nsecond line");
        // Differs from the agreement's file by case alone, so the file system must tell the two
        // names apart. Only the exact name EULA.txt fills the agreement tab; this one is listed
        // among the components.
        Write(folder + QStringLiteral("eula.txt"), "lower-case name\n");
        Write(folder + QStringLiteral("b.txt"), "B licence\n\nend\n");
        // An empty file still gets its block, with the name and the rules.
        Write(folder + QStringLiteral("A.txt"), QByteArray());
        Write(folder + QStringLiteral("Zlib.txt"), "Ünïcode text\n");
        Write(folder + QStringLiteral(".hidden"), "not shown\n");
        auto utf16 = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        Write(folder + QStringLiteral("c16.txt"), utf16(QStringLiteral("Лицензия в UTF-16\nвторая строка")));
        Write(folder + QStringLiteral("sub/inner.txt"), "in a folder\n");

        AboutDialog dialog;
        QCOMPARE(dialog.eulaEdit->toPlainText(), QStringLiteral("Agreement\nsecond line\n"));
        // The order ignores case: A, b, c16, eula, Zlib. Sorting by character code would put Zlib
        // second. The hidden file, the subfolder and EULA.txt are absent.
        QCOMPARE(dialog.usedEdit->toPlainText(),
                 Block(QStringLiteral("A.txt"), QString())
                     + Block(QStringLiteral("b.txt"), QStringLiteral("B licence\n\nend\n"))
                     + Block(QStringLiteral("c16.txt"), QStringLiteral("Лицензия в UTF-16\nвторая строка\n"))
                     + Block(QStringLiteral("eula.txt"), QStringLiteral("lower-case name\n"))
                     + Block(QStringLiteral("Zlib.txt"), QStringLiteral("Ünïcode text\n")));
    }

    // Line ends and byte-order marks of licence files as editors leave them.
    void readLines_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        const auto encoded = [](QStringConverter::Encoding encoding, const QString& text) {
            auto encoder = QStringEncoder(encoding, QStringEncoder::Flag::WriteBom);
            // Calling the encoder gives a lazy object that refers to it, so the bytes must be made
            // before the local encoder is destroyed.
            return QByteArray(encoder(text));
        };
        // In UTF-16LE the letter U+010D is stored as the bytes 0D 01, and 0D is also the carriage
        // return. Line ends therefore have to be handled after decoding; removing them byte by
        // byte would damage the letter.
        const QString windows = QStringLiteral("Licence \u010D\r\nsecond line\r\n");
        const QString plain = QStringLiteral("Licence \u010D\nsecond line\n");
        QTest::newRow("UTF-8, Windows line ends") << encoded(QStringConverter::Utf8, windows) << plain;
        QTest::newRow("UTF-8 without a last line end") << QByteArray("one\ntwo") << QStringLiteral("one\ntwo\n");
        QTest::newRow("UTF-16LE, Windows line ends") << encoded(QStringConverter::Utf16LE, windows) << plain;
        QTest::newRow("UTF-16BE, Windows line ends") << encoded(QStringConverter::Utf16BE, windows) << plain;
        QTest::newRow("UTF-32LE") << encoded(QStringConverter::Utf32LE, windows) << plain;
        // No lines means no text, so a last line end is not added here as it is for "one\ntwo".
        QTest::newRow("empty") << QByteArray() << QString();
        // clang-format on
    }

    void readLines()
    {
        QFETCH(QByteArray, bytes);
        const QString path = ProgramFolder(QStringLiteral("readlines")) + QStringLiteral("/licence.txt");
        Write(path, bytes);
        QTEST(LicenseTexts::ReadLines(path), "text");
    }

    void noAgreementFile()
    {
        const QString folder = ProgramFolder(QStringLiteral("noagreement")) + QStringLiteral("/licenses/");
        QDir().mkpath(folder);
        // Shows that the agreement is looked up by exact case: its tab stays empty and the file is
        // listed with the components instead.
        Write(folder + QStringLiteral("Eula.TXT"), "other case\n");
        AboutDialog dialog;
        QCOMPARE(dialog.eulaEdit->toPlainText(), QString());
        QCOMPARE(dialog.usedEdit->toPlainText(), Block(QStringLiteral("Eula.TXT"), QStringLiteral("other case\n")));
    }

    void noLicencesFolder()
    {
        // The program folder exists but has no "licenses" in it; the dialog must still be built,
        // with both texts empty.
        ProgramFolder(QStringLiteral("nofolder"));
        AboutDialog dialog;
        QCOMPARE(dialog.eulaEdit->toPlainText(), QString());
        QCOMPARE(dialog.usedEdit->toPlainText(), QString());
    }

    // The installation's own licence files reach the staged program folder.
    void stagedLicences()
    {
        // The variable is set directly because ProgramFolder would delete the contents of the
        // folder it is given.
        qputenv("QUAXEL_PROGRAM_DIR", TestPaths::StageDir().toUtf8());
        AboutDialog dialog;
        QVERIFY(dialog.eulaEdit->toPlainText().startsWith(QStringLiteral("ЛИЦЕНЗИОННОЕ СОГЛАШЕНИЕ")));
        const QString used = dialog.usedEdit->toPlainText();
        // A name counts only on a line of its own, as a block's heading has it, so a mention
        // inside some licence text does not pass.
        for (const char* name : {"Net-SNMP.txt", "OpenSSL.txt", "Qt.txt", "libcurl.txt", "libsmi.txt"})
            QVERIFY2(used.contains(QLatin1Char('\n') + QLatin1String(name) + QLatin1Char('\n')), name);
        QVERIFY(!used.contains(QStringLiteral("\nEULA.txt\n")));
    }

    // The components' licences keep the lines their files break them into, and each line
    // shows whole in the tab without scrolling; longer lines break between words.
    void licenceLinesWhole()
    {
        qputenv("QUAXEL_PROGRAM_DIR", TestPaths::StageDir().toUtf8());
        AboutDialog dialog;
        dialog.show();
        // The tab must be current and the window exposed before anything is measured, as widths
        // and line breaks are not final until then.
        dialog.tabWidget->setCurrentWidget(dialog.tabUsed);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ScreenShot::Take(&dialog, QStringLiteral("about-components"));
        QTextEdit* used = dialog.usedEdit;
        const int viewport = used->viewport()->width();
        int checked = 0;
        for (QTextBlock block = used->document()->begin(); block.isValid(); block = block.next()) {
            // Lines over 80 characters may wrap, so they are left to the word-break check below.
            if (block.text().size() > 80)
                continue;
            QVERIFY2(block.layout()->lineCount() <= 1, qPrintable(block.text()));
            // The width is compared as well as the line count, because a line can stay unwrapped
            // and still run past the visible area.
            QVERIFY2(used->fontMetrics().horizontalAdvance(block.text()) <= viewport,
                     qPrintable(QStringLiteral("%1 > %2: %3")
                                    .arg(used->fontMetrics().horizontalAdvance(block.text()))
                                    .arg(viewport)
                                    .arg(block.text())));
            ++checked;
        }
        // Keeps the test from passing on an empty or nearly empty text, where the loop would have
        // checked next to nothing.
        QVERIFY(checked > 100);
        QCOMPARE(used->horizontalScrollBar()->maximum(), 0);
        // Longer lines (libcurl's copyright, the agreement's paragraphs) break between words.
        QVERIFY2(BrokenInsideAWord(used).isEmpty(), qPrintable(BrokenInsideAWord(used)));
        // Made current first, so that the agreement is laid out at its real width before its
        // breaks are examined.
        dialog.tabWidget->setCurrentWidget(dialog.tabLicense);
        QVERIFY2(BrokenInsideAWord(dialog.eulaEdit).isEmpty(), qPrintable(BrokenInsideAWord(dialog.eulaEdit)));
    }

    // The language is set once per process, so the rows run from no language to Russian.
    void productPageByLanguage_data()
    {
        // clang-format off
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("page");
        // The first row needs a process in which no language has been loaded, so no slot before
        // this one may load a translation.
        QTest::newRow("no translation loaded") << QString() << QStringLiteral(QUAXEL_PRODUCT_PAGE_OTHER);
        QTest::newRow("English") << QStringLiteral("en") << QStringLiteral(QUAXEL_PRODUCT_PAGE_OTHER);
        QTest::newRow("Russian") << QStringLiteral("ru") << QStringLiteral(QUAXEL_PRODUCT_PAGE_RU);
        // clang-format on
    }

    void productPageByLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, page);
        const QString folder = ProgramFolder(QStringLiteral("language"));
        if (!code.isEmpty()) {
            // An empty language folder is enough for LoadTranslation to succeed; no translation
            // file is needed to set the code.
            QDir().mkpath(folder + QStringLiteral("/Languages/") + code);
            QVERIFY(CLanguages::LoadTranslation(code));
        }
        QCOMPARE(CLanguages::CurrentLanguageCode(), code);

        // Catches addresses with the scheme of the expected page, and must exist before the clicks
        // so that no browser is started.
        UrlCatcher web(QUrl(page).scheme());
        AboutDialog dialog;
        dialog.logoBtn->click();
        // The signal carries the site's address, yet the page of the current language is expected,
        // so the dialog must not simply open what the link passes.
        emit dialog.siteLink->linkActivated(QStringLiteral(QUAXEL_SITE_URL));
        // One entry comes from the logo button and one from the link; both must lead to the same
        // page.
        QCOMPARE(web.Urls(), (QList<QUrl>{QUrl(page), QUrl(page)}));
    }
};

} // namespace

QTEST_MAIN(tst_aboutdialog)
#include "tst_aboutdialog.moc"
