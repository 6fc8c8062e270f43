#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

struct ConfigDocument;

// The network configuration file: a versioned JSON document. Secrets are never
// part of it; whatever the document holds of them is left out on writing.
class ConfigFileFormat
{
    Q_DECLARE_TR_FUNCTIONS(ConfigFileFormat)
public:
    static constexpr int Version = 1;
    // Larger files are refused unread: parsed, they would take several times this in memory.
    static constexpr qint64 MaxBytes = qint64(256) * 1024 * 1024;

    // The refusal of a file of `size` bytes above MaxBytes.
    static QString TooLarge(qint64 size);

    static QByteArray Write(const ConfigDocument& document);
    // The whole file is read and checked before *document changes; on a fault
    // *document is untouched and *error says what and where.
    static bool Read(const QByteArray& bytes, ConfigDocument* document, QString* error);
};
