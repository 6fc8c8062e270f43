/*
 * Reads licence texts from a folder on each call, without caching. Agreement returns the one file
 * with the fixed name, Components joins the others into one text, and both read through ReadLines.
 */
#include "LicenseTexts.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

const QString LicenseTexts::AgreementFileName = QStringLiteral("EULA.txt");

QString LicenseTexts::Agreement(const QString& folder)
{
    return ReadLines(QDir(folder).filePath(AgreementFileName));
}

QString LicenseTexts::Components(const QString& folder)
{
    const QDir dir(folder);
    QStringList names = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The comparison is case-sensitive, so a file "eula.txt" stays in the list.
    names.removeOne(AgreementFileName);

    const QString rule = QString(80, QLatin1Char('-')) + QLatin1Char('\n');
    QString text;
    for (const QString& name : std::as_const(names)) {
        text += QLatin1Char('\n') + name + QStringLiteral("\n\n");
        // A file that cannot be opened adds no text, but its name and the rules still appear.
        text += ReadLines(dir.filePath(name));
        text += QStringLiteral("\n\n") + rule + rule + rule + QLatin1Char('\n');
    }
    return text;
}

QString LicenseTexts::ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    stream.setAutoDetectUnicode(true);
    QString text;
    // A last line without a line end gains one, so joined texts start on a fresh line.
    while (!stream.atEnd())
        text += stream.readLine() + QLatin1Char('\n');
    return text;
}
