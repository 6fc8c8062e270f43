#pragma once

#include "MibLoadPlan.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The check's verdicts on MIB files, kept between loads in the program's cache folder,
// so that a file checked before is not checked again while its text and the texts of
// every module it imports, directly or not, are those it was checked with. A file the
// program loaded keeps its place in that load's order: libsmi survives some files only
// in the order it was given them.
class MibVerdictCache
{
public:
    struct Verdict
    {
        // The file's place in the order the program loaded it; -1 when it was left out.
        int rank = -1;
        // Why it was left out.
        QString reason;

        bool operator==(const Verdict&) const = default;
    };

    // At most this many verdicts are kept; the oldest loads' go first.
    static constexpr int MaxVerdicts = 200000;

    // One key per entry: its text with the texts of the entries it imports, directly or
    // not, the first entry in load order that defines a module being the one imported.
    static QList<QByteArray> Keys(const QList<MibLoadPlan::Entry>& entries);
    // What verdicts depend on besides the files: the check's limit and program, libsmi.
    static QByteArray Identity(int stepLimitMs, const QString& checker);
    // The file in the cache folder; empty when there is no cache folder.
    static QString FilePath();

    // Empty unless the bytes are a whole cache written with this identity.
    static MibVerdictCache Parse(const QByteArray& bytes, const QByteArray& identity);
    QByteArray Serialize() const;
    // Reads the file, then removes it: a load that kills the program leaves no verdict
    // to trust.
    static MibVerdictCache Take(const QByteArray& identity);
    // Written whole or not at all; false when it could not be.
    bool Save() const;

    // The verdicts of one load, ranked in `loaded`'s order, replace the older ones.
    void Record(const QList<QByteArray>& loaded, const QList<QPair<QByteArray, QString>>& leftOut);

    QByteArray identity;
    QHash<QByteArray, Verdict> verdicts;
};
