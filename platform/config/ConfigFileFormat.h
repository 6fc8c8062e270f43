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

    static QByteArray Write(const ConfigDocument& document);
    // The whole file is read and checked before *document changes; on a fault
    // *document is untouched and *error says what and where.
    static bool Read(const QByteArray& bytes, ConfigDocument* document, QString* error);
};
