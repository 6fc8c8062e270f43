// The log's date text and file line.
#include "LogFile.h"
#include "LogRecord.h"

#include <QTemporaryDir>
#include <QtTest>

class TestChrondaLogFile : public QObject
{
    Q_OBJECT

private slots:
    void fourDigitYears_data();
    void fourDigitYears();
};

void TestChrondaLogFile::fourDigitYears_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("English (United States)") << "en_US"
                                             << "3/5/2031";
    QTest::newRow("English (United Kingdom)") << "en_GB"
                                              << "05/03/2031";
    QTest::newRow("Russian") << "ru_RU"
                             << "05.03.2031";
    QTest::newRow("German") << "de_DE"
                            << "05.03.2031";
}

// Rows and the log file carry the year in full, whatever the locale's short format has.
void TestChrondaLogFile::fourDigitYears()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    const QDate date(2031, 3, 5);
    QCOMPARE(LogDateText(date, QLocale(locale)), expected);
    QVERIFY(LogDateText(date).contains(QStringLiteral("2031")));
    LogRecord record;
    record.localTime = QDateTime(date, QTime(9, 4, 7), Qt::UTC).toSecsSinceEpoch();
    record.sourceText = QStringLiteral("edge");
    record.description = QStringLiteral("up");
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("events.log"));
    QVERIFY(WriteLogRecords(fileName, {&record}));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), LogDateText(date) + QStringLiteral(";09:04:07;edge;up\n"));
}

QTEST_MAIN(TestChrondaLogFile)
#include "tst_chrondalogfile.moc"
