#pragma once

#include "JsonFieldReader.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

struct ConfigDocument;

// Reads the body of a configuration file (format and version already checked) into
// a document, checking every field and every reference between items, links and maps.
class ConfigDocumentReader
{
    Q_DECLARE_TR_FUNCTIONS(ConfigDocumentReader)
public:
    // What a file may hold: far above the largest networks, well below what exhausts memory.
    static constexpr qsizetype MaxItems = 100000;
    static constexpr qsizetype MaxLinks = 200000;
    // Levels of containers inside containers; the root's children stand on level 1.
    static constexpr int MaxDepth = 1000;

    // False on the first fault, which Error() describes; *out is then incomplete.
    bool Read(const QJsonObject& root, ConfigDocument* out);
    QString Error() const { return m_fields.Error(); }

private:
    void ReadItems(const QJsonArray& items, ConfigDocument* out);
    void ReadLinks(const QJsonArray& links, ConfigDocument* out);
    void ReadPlaceholders(const QJsonArray& placeholders, ConfigDocument* out);
    void ReadEventTypes(const QJsonArray& types, ConfigDocument* out);
    void ReadPriorities(const QJsonArray& priorities, ConfigDocument* out);
    void ReadMailingGroups(const QJsonArray& groups, ConfigDocument* out);
    void ReadHubnames(const QJsonObject& hubnames, ConfigDocument* out);

    struct ReadItem
    {
        bool isContainer = false;
        int depth = 0;
    };

    // False with the fault noted when an array holds more elements than allowed.
    bool WithinLimit(const QJsonArray& array, const QString& where, qsizetype limit);

    JsonFieldReader m_fields;
    QHash<quint64, ReadItem> m_items;
};
