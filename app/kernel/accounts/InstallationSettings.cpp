/*
 * Reads the user file's passphrase from the installation's ini file and accepts it only as exactly
 * ten ASCII digits.
 */
#include "InstallationSettings.h"

#include <QDir>
#include <QSettings>

namespace {

bool IsTenDigits(const QString& text)
{
    if (text.size() != 10)
        return false;
    for (const QChar c : text) {
        // QChar::isDigit would also accept digits of other scripts, so the range is compared
        // directly.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

bool InstallationSettings::UserFilePassphrase(const QString& programFolder, QString* passphrase)
{
    const QSettings settings(QDir(programFolder).filePath(QLatin1String(FileName)), QSettings::IniFormat);
    const QVariant value = settings.value(QStringLiteral("UserFile/Passphrase"));
    if (!value.isValid()) {
        *passphrase = QStringLiteral("5820417396");
        return true;
    }
    const QString text = value.toString();
    // A malformed value is refused, not replaced by the default, and *passphrase stays untouched.
    if (!IsTenDigits(text))
        return false;
    *passphrase = text;
    return true;
}
