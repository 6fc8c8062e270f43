#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The three export forms of the device SNMP dialog: aligned text, comma-separated text
// and an HTML table.
class CApparatureExport
{
public:
    struct Settings
    {
        QString fileFilter;
        QString header;
        QString firstSeparator;
        QString secondSeparator;
        QString lineEnd;
        // Fields quoted as RFC 4180 says.
        bool quoted = false;
    };

    struct Row
    {
        QString oid;
        QString name;
        QString value;
    };

    // The settings of an export type (0 text, 1 CSV, 2 HTML).
    static Settings ForType(int index);
    // Title, CR LF, header, then one line per row.
    static QString BuildText(const QString& title, const Settings& settings, const QList<Row>& rows);
    // A CSV field: quoted, its quotes doubled, when it holds a comma, a quote or a line break.
    static QString CsvField(const QString& text);
    // The bytes written for an export type.
    static QByteArray Content(int type, const QString& title, const QList<Row>& rows);
    static QString BuildHtml(const QString& title, const QList<Row>& rows);
    // The text form aligned in three columns under a rule line.
    static QString FormatColumns(const QString& text);
    // Pads every entry to the column's width; an empty entry at ruleRow becomes the rule.
    static void PadColumn(QStringList& column, int ruleRow);
    // The parts of a line before, between and after its first two TABs.
    static void SplitLine(const QString& line, QString& first, QString& second, QString& third);
};
