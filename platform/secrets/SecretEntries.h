#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <utility>

// The secrets of the fallback file in clear, as they stand in memory between
// deciphering and enciphering; entries are told apart by service and key.
class SecretEntries
{
public:
    std::optional<QByteArray> Find(const QString& service, const QString& key) const;
    void Set(const QString& service, const QString& key, const QByteArray& secret);
    // True when there was such an entry.
    bool Remove(const QString& service, const QString& key);

    QByteArray Serialize() const;
    // std::nullopt with *error set when the bytes are not a whole, well-formed list.
    static std::optional<SecretEntries> Parse(const QByteArray& data, QString* error);

private:
    std::map<std::pair<QString, QString>, QByteArray> m_entries;
};
