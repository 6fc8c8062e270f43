/*
 * Splits each version at its dots into four numbers and compares them as numbers, so 1.10 is newer
 * than 1.9.
 */
#include "IsNewerVersion.h"

#include <QString>
#include <QStringList>

#include <array>

namespace {

std::array<int, 4> Sections(const QString& version)
{
    std::array<int, 4> sections{};
    const QStringList parts = version.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qsizetype(sections.size()) && i < parts.size(); ++i) {
        bool ok = false;
        const int value = parts.at(i).toInt(&ok, 10);
        sections[size_t(i)] = ok ? value : 0;
    }
    return sections;
}

} // namespace

bool IsNewerVersion(const QString& version, const QString& current)
{
    return Sections(version) > Sections(current);
}
