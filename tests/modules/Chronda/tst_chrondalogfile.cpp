// The log's date text and file line.
#include "LogFile.h"
#include "LogRecord.h"

#include <QtTest>

// Checks, for one locale per data row, that LogDateText writes the year with four digits in that
// locale's field order, then that FormatLogLine begins a record's line with the date text
// LogDateText gives when no locale is passed.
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
    // Day and month differ and every part but the year is a single digit, so swapped fields or
    // lost padding show: 3/5/2031 against 05/03/2031.
    const QDateTime when(QDate(2031, 3, 5), QTime(9, 4, 7));
    QCOMPARE(LogDateText(when, QLocale(locale)), expected);
    LogRecord record;
    record.timestamp = when;
    record.sourceText = QStringLiteral("edge");
    record.description = QStringLiteral("up");
    QCOMPARE(FormatLogLine(record), LogDateText(when) + QStringLiteral(";09:04:07;edge;up"));
    // The line comparison calls LogDateText on both sides, so it would also pass with a two-digit
    // year; this check would not.
    QVERIFY(LogDateText(when).contains(QStringLiteral("2031")));
}

QTEST_MAIN(TestChrondaLogFile)
#include "tst_chrondalogfile.moc"
