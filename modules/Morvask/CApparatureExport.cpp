/*
 * Turns rows of OID, name and value into the bytes of one export type. Content is the entry point:
 * HTML goes straight to BuildHtml, while the other types run the settings of ForType through
 * BuildText. All but CSV then pass through FormatColumns, which takes the finished text apart
 * again with SplitLine and pads each column with PadColumn. The header and separators in ForType
 * must therefore keep the layout that FormatColumns reads.
 */
#include "CApparatureExport.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// The texts belong to the dialog's translation context.
QString Tr(const char* text)
{
    // QT_TRANSLATE_NOOP only marks a text for extraction; the lookup happens here, so the context
    // must match the one in the marks, or the source text comes back untranslated.
    return QCoreApplication::translate("CApparatureDialog", text);
}

} // namespace

CApparatureExport::Settings CApparatureExport::ForType(int index)
{
    const QString tab = QStringLiteral("\t");
    const QString lf = QStringLiteral("\n");
    switch (index) {
    case 1:
        // RFC 4180: every line ends in CR LF, fields are quoted where they need it.
        return {Tr(QT_TRANSLATE_NOOP("CApparatureDialog", "CSV-файлы (*.csv);;Все файлы (*.*)")),
                QStringLiteral("OID,Name,Value\r\n\r\n"),
                QStringLiteral(","),
                QStringLiteral(","),
                QStringLiteral("\r\n"),
                true};
    case 2:
        return {Tr(QT_TRANSLATE_NOOP("CApparatureDialog", "HTML-файлы (*.htm);;Все файлы (*.*)")),
                QStringLiteral("OID\tName\tValue\n\n"), tab, tab, lf};
    // Type 0 and every unknown index land here. The empty line that ends the header is needed:
    // FormatColumns turns it into the rule under the headings.
    default:
        return {Tr(QT_TRANSLATE_NOOP("CApparatureDialog", "Текстовые файлы (*.txt);;Все файлы (*.*)")),
                QStringLiteral("OID\tName\tValue\n\n"), tab, tab, lf};
    }
}

QString CApparatureExport::BuildText(const QString& title, const Settings& settings, const QList<Row>& rows)
{
    const auto field = [&settings](const QString& text) { return settings.quoted ? CsvField(text) : text; };
    QString text = field(title) + QStringLiteral("\r\n") + settings.header;
    for (const Row& row : rows) {
        text += field(row.oid) + settings.firstSeparator + field(row.name) + settings.secondSeparator + field(row.value)
                + settings.lineEnd;
    }
    return text;
}

QString CApparatureExport::CsvField(const QString& text)
{
    static const QRegularExpression special(QStringLiteral("[\",\r\n]"));
    if (!text.contains(special))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too:
    // a"b,c becomes "a""b,c".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray CApparatureExport::Content(int type, const QString& title, const QList<Row>& rows)
{
    if (type == 2)
        return BuildHtml(title, rows).toLocal8Bit();
    const QString text = BuildText(title, ForType(type), rows);
    // CSV has to bypass FormatColumns: its separators are commas, and SplitLine drops the text of
    // a line without a TAB.
    return (type == 1 ? text : FormatColumns(text)).toLocal8Bit();
}

QString CApparatureExport::BuildHtml(const QString& title, const QList<Row>& rows)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat titleFormat;
    titleFormat.setFontWeight(75);
    titleFormat.setFontPointSize(18);
    cursor.insertText(title, titleFormat);

    QTextTable* table = cursor.insertTable(int(rows.size()) + 1, 3);
    // The cursor walks the table block by block: an insertion leaves it at the end of the cell's
    // text, so NextBlock enters the next cell, row after row. The order of the inserts decides the
    // columns.
    cursor = table->cellAt(0, 0).firstCursorPosition();

    QTextCharFormat bold;
    bold.setFontWeight(75);
    QTextBlockFormat headerBlock;
    headerBlock.setAlignment(Qt::AlignHCenter);
    headerBlock.setBackground(QBrush(QColor(QStringLiteral("#80ff80")), Qt::SolidPattern));
    for (const QString& header :
         {Tr(QT_TRANSLATE_NOOP("CApparatureDialog", "OID")), Tr(QT_TRANSLATE_NOOP("CApparatureDialog", "Имя")),
          Tr(QT_TRANSLATE_NOOP("CApparatureDialog", "Значение"))}) {
        cursor.setBlockFormat(headerBlock);
        cursor.insertText(header, bold);
        cursor.movePosition(QTextCursor::NextBlock);
    }

    QTextBlockFormat evenBlock;
    evenBlock.setBackground(QBrush(QColor(QStringLiteral("#e0e0e0")), Qt::SolidPattern));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (const QString& text : {rows[r].oid, rows[r].name, rows[r].value}) {
            if (r % 2 == 0)
                cursor.setBlockFormat(evenBlock);
            cursor.insertText(text, QTextCharFormat());
            cursor.movePosition(QTextCursor::NextBlock);
        }
    }
    return document.toHtml();
}

QString CApparatureExport::FormatColumns(const QString& text)
{
    // Title T and one row give "T\r", the headings, an empty line, the row and an empty last line.
    // The title stays out of the columns and keeps its CR.
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return text;
    QStringList first;
    QStringList second;
    QStringList third;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString a;
        QString b;
        QString c;
        SplitLine(lines[i], a, b, c);
        first.append(a);
        second.append(b);
        third.append(c);
    }
    // Row 0 holds the headings, so row 1 is the empty line after them.
    PadColumn(first, 1);
    PadColumn(second, 1);
    PadColumn(third, 1);
    QStringList result{lines.first()};
    for (qsizetype i = 0; i < first.size(); ++i)
        result.append(first[i] + QLatin1Char(' ') + second[i] + QLatin1Char(' ') + third[i]);
    return result.join(QLatin1Char('\n'));
}

void CApparatureExport::PadColumn(QStringList& column, int ruleRow)
{
    qsizetype width = 0;
    for (const QString& entry : std::as_const(column))
        width = qMax(width, entry.size());
    // The rule is drawn before the padding, which would otherwise fill the entry with spaces. With
    // entries of 3 and 5 characters it gets five dashes; a negative ruleRow draws none.
    if (ruleRow >= 0 && ruleRow < column.size() && column[ruleRow].isEmpty())
        column[ruleRow] = QString(width, QLatin1Char('-'));
    for (QString& entry : column) {
        if (entry.size() < width)
            entry += QString(width - entry.size(), QLatin1Char(' '));
    }
}

void CApparatureExport::SplitLine(const QString& line, QString& first, QString& second, QString& third)
{
    first.clear();
    second.clear();
    third.clear();
    const qsizetype tab1 = line.indexOf(QLatin1Char('\t'));
    if (tab1 < 0)
        return;
    first = line.left(tab1);
    const qsizetype tab2 = line.indexOf(QLatin1Char('\t'), tab1 + 1);
    if (tab2 < 0)
        return;
    second = line.mid(tab1 + 1, tab2 - tab1 - 1);
    // Further TABs stay in the third part.
    third = line.mid(tab2 + 1);
}
