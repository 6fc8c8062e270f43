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

    JsonFieldReader m_fields;
    // Item UID to whether it is a container.
    QHash<quint64, bool> m_items;
};
