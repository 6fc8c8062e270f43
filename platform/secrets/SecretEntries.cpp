/*
 * Keeps secrets in a map by service and key and turns them into bytes and back. Serialize() writes
 * a count, then three length-prefixed fields per entry: service, key, secret. Parse() walks the
 * same layout through Reader, which checks the bytes left before each step, and gives up at the
 * first fault, so a caller gets a whole list or none.
 */
#include "SecretEntries.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QtEndian>

#include <cstring>

namespace {

// Every field is a 32-bit big-endian length followed by that many bytes.
void AppendField(QByteArray& out, const QByteArray& field)
{
    const quint32 size = qToBigEndian(static_cast<quint32>(field.size()));
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out.append(field);
}

class Reader
{
public:
    explicit Reader(const QByteArray& data)
        : m_data(data)
    {
    }

    // m_offset never passes the end of the data, so the subtraction cannot go negative.
    bool Number(quint32* value)
    {
        if (m_data.size() - m_offset < qsizetype(sizeof(quint32)))
            return false;
        quint32 raw;
        // Copied rather than read through a cast pointer: after a field of odd length the number
        // may lie unaligned.
        std::memcpy(&raw, m_data.constData() + m_offset, sizeof raw);
        *value = qFromBigEndian(raw);
        m_offset += sizeof raw;
        return true;
    }

    bool Field(QByteArray* field)
    {
        // A length of 1000 with 20 bytes left fails here before anything is copied. The offset
        // then already stands past the length, so a reader that has failed is not to be used
        // again.
        quint32 size;
        if (!Number(&size) || m_data.size() - m_offset < qsizetype(size))
            return false;
        *field = m_data.mid(m_offset, size);
        m_offset += size;
        return true;
    }

    bool Text(QString* text)
    {
        QByteArray bytes;
        if (!Field(&bytes))
            return false;
        // The conversion runs when the result is assigned to *text, so hasError() means something
        // only after that.
        QStringDecoder decoder(QStringDecoder::Utf8);
        *text = decoder(bytes);
        return !decoder.hasError();
    }

    bool AtEnd() const { return m_offset == m_data.size(); }

private:
    // Held by reference: the bytes must outlive the reader.
    const QByteArray& m_data;
    qsizetype m_offset = 0;
};

} // namespace

std::optional<QByteArray> SecretEntries::Find(const QString& service, const QString& key) const
{
    // An entry with an empty secret is still found; only a missing one gives std::nullopt.
    const auto it = m_entries.find({service, key});
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}

void SecretEntries::Set(const QString& service, const QString& key, const QByteArray& secret)
{
    m_entries[{service, key}] = secret;
}

bool SecretEntries::Remove(const QString& service, const QString& key)
{
    return m_entries.erase({service, key}) > 0;
}

QByteArray SecretEntries::Serialize() const
{
    // One entry "a", "b", "xyz" takes 4 + (4+1) + (4+1) + (4+3) = 21 bytes.
    QByteArray out;
    const quint32 count = qToBigEndian(static_cast<quint32>(m_entries.size()));
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    for (const auto& [name, secret] : m_entries) {
        AppendField(out, name.first.toUtf8());
        AppendField(out, name.second.toUtf8());
        AppendField(out, secret);
    }
    return out;
}

std::optional<SecretEntries> SecretEntries::Parse(const QByteArray& data, QString* error)
{
    Reader reader(data);
    quint32 count;
    if (!reader.Number(&count)) {
        *error = QCoreApplication::translate("SecretEntries", "список секретов обрезан");
        return std::nullopt;
    }
    SecretEntries entries;
    // The count reserves no memory; one larger than the data holds ends in a failed field read.
    for (quint32 i = 0; i < count; ++i) {
        QString service;
        QString key;
        QByteArray secret;
        if (!reader.Text(&service) || !reader.Text(&key) || !reader.Field(&secret)) {
            *error = QCoreApplication::translate("SecretEntries", "запись %1 списка секретов повреждена").arg(i + 1);
            return std::nullopt;
        }
        // Set() would silently overwrite the earlier entry, so duplicates are caught before it.
        if (entries.Find(service, key)) {
            *error = QCoreApplication::translate("SecretEntries", "ключ \"%1\" записан дважды").arg(key);
            return std::nullopt;
        }
        entries.Set(service, key, secret);
    }
    if (!reader.AtEnd()) {
        *error = QCoreApplication::translate("SecretEntries", "после списка секретов лишние данные");
        return std::nullopt;
    }
    return entries;
}
