#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <unordered_map>

struct LogRecord;

// The unconfirmed rows of one identifier and one device, oldest first; the rows carry the
// links.
struct UnconfirmedChain
{
    LogRecord* first = nullptr;
    LogRecord* last = nullptr;
};

// The unconfirmed rows by identifier, then by device. A row knows its place in its chain,
// so it joins and leaves the index in the same few steps however many rows its device has.
class CUnconfirmedIndex
{
public:
    void Insert(LogRecord* record);
    // Nothing for a row that is not in the index.
    void Remove(LogRecord* record);
    bool Contains(const QString& identifier, quint64 uid) const;
    // Appends the device's rows under every identifier.
    void AppendOfApparat(quint64 uid, QList<LogRecord*>* rows) const;
    // Appends the identifier's rows of the device, or of every device when none is given.
    void AppendOfIdentifier(const QString& identifier, std::optional<quint64> uid, QList<LogRecord*>* rows) const;
    QStringList Identifiers() const;
    // Empties the index and gives its memory back; the identifiers stay known.
    void Clear();
    // The chains looked up and the links followed or changed so far.
    quint64 Steps() const { return m_steps; }

private:
    using Chains = std::unordered_map<quint64, UnconfirmedChain>;
    void AppendChain(const UnconfirmedChain& chain, QList<LogRecord*>* rows) const;

    QHash<QString, Chains> m_byIdentifier;
    mutable quint64 m_steps = 0;
};
