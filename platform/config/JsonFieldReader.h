#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Typed reads of JSON fields that remember the first fault with the place it was
// found ("items[3].name"); after a fault every read returns an empty value.
class JsonFieldReader
{
    Q_DECLARE_TR_FUNCTIONS(JsonFieldReader)
public:
    bool Failed() const { return !m_error.isEmpty(); }
    QString Error() const { return m_error; }
    // Keeps only the first fault.
    void Fail(const QString& where, const QString& what);

    QJsonObject Object(const QJsonValue& value, const QString& where);
    QJsonObject Object(const QJsonObject& object, const QString& key, const QString& where);
    QJsonArray Array(const QJsonObject& object, const QString& key, const QString& where);
    QString String(const QJsonObject& object, const QString& key, const QString& where);
    QStringList Strings(const QJsonObject& object, const QString& key, const QString& where);
    bool Bool(const QJsonObject& object, const QString& key, const QString& where);
    // False when the field is absent (files written before it existed).
    bool OptionalBool(const QJsonObject& object, const QString& key, const QString& where);
    // A whole number within [low, high].
    qint64 Integer(const QJsonObject& object, const QString& key, const QString& where, qint64 low, qint64 high);
    // A finite number.
    double Number(const QJsonObject& object, const QString& key, const QString& where);
    // An unsigned 64-bit number written in decimal as a string (JSON numbers lose such digits).
    quint64 Uid(const QJsonObject& object, const QString& key, const QString& where);
    // "" is an invalid colour; anything else must be a colour name.
    QColor Colour(const QJsonObject& object, const QString& key, const QString& where);

private:
    // The field, or an undefined value after a fault (reported here when the field is missing).
    QJsonValue Field(const QJsonObject& object, const QString& key, const QString& where);
    void WrongType(const QString& where, const QString& key, const QString& expected);

    QString m_error;
};
