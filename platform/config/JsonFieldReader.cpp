/*
 * Reads typed values out of JSON objects and stores the first fault as text in m_error, so that a
 * caller can make a run of reads and test Failed() once after them. The keyed readers get their
 * value through Field, directly or by way of Array, String or Bool, then check its type and report
 * a mismatch through WrongType. An empty result may be a real value or a fault; only Failed()
 * tells them apart.
 */
#include "JsonFieldReader.h"

#include <cmath>

namespace {

// "items[3]" and "name" give "items[3].name"; at the top level, where the place is empty, the key
// stands alone.
QString Place(const QString& where, const QString& key)
{
    return where.isEmpty() ? key : where + QLatin1Char('.') + key;
}

} // namespace

void JsonFieldReader::Fail(const QString& where, const QString& what)
{
    // The text is also the failure flag, so a fault without a place needs a non-empty description
    // to count as one.
    if (m_error.isEmpty())
        m_error = where.isEmpty() ? what : where + QStringLiteral(": ") + what;
}

QJsonValue JsonFieldReader::Field(const QJsonObject& object, const QString& key, const QString& where)
{
    if (Failed())
        return QJsonValue(QJsonValue::Undefined);
    const auto it = object.constFind(key);
    // Only an absent key is reported here. A key holding null is found and returned, and then
    // fails the caller's type check.
    if (it == object.constEnd()) {
        Fail(Place(where, key), tr("поле отсутствует"));
        return QJsonValue(QJsonValue::Undefined);
    }
    return it.value();
}

void JsonFieldReader::WrongType(const QString& where, const QString& key, const QString& expected)
{
    Fail(Place(where, key), tr("ожидается %1").arg(expected));
}

QJsonObject JsonFieldReader::Object(const QJsonValue& value, const QString& where)
{
    // This overload serves a value already at hand, such as an array element, so the place names
    // the value itself and no key is added.
    if (Failed())
        return {};
    if (!value.isObject()) {
        Fail(where, tr("ожидается объект"));
        return {};
    }
    return value.toObject();
}

QJsonObject JsonFieldReader::Object(const QJsonObject& object, const QString& key, const QString& where)
{
    const QJsonValue value = Field(object, key, where);
    // True for a field found missing just now as well as for an earlier fault; in both cases the
    // error is already recorded.
    if (Failed())
        return {};
    if (!value.isObject()) {
        WrongType(where, key, tr("объект"));
        return {};
    }
    return value.toObject();
}

QJsonArray JsonFieldReader::Array(const QJsonObject& object, const QString& key, const QString& where)
{
    const QJsonValue value = Field(object, key, where);
    if (Failed())
        return {};
    if (!value.isArray()) {
        WrongType(where, key, tr("массив"));
        return {};
    }
    return value.toArray();
}

QString JsonFieldReader::String(const QJsonObject& object, const QString& key, const QString& where)
{
    const QJsonValue value = Field(object, key, where);
    if (Failed())
        return {};
    if (!value.isString()) {
        WrongType(where, key, tr("строка"));
        return {};
    }
    return value.toString();
}

QStringList JsonFieldReader::Strings(const QJsonObject& object, const QString& key, const QString& where)
{
    const QJsonArray array = Array(object, key, where);
    QStringList strings;
    // After a fault the array is empty and the loop does nothing. One element that is not a string
    // discards those gathered before it.
    for (const QJsonValue& value : array) {
        if (!value.isString()) {
            WrongType(where, key, tr("массив строк"));
            return {};
        }
        strings.append(value.toString());
    }
    return strings;
}

bool JsonFieldReader::Bool(const QJsonObject& object, const QString& key, const QString& where)
{
    const QJsonValue value = Field(object, key, where);
    if (Failed())
        return false;
    if (!value.isBool()) {
        WrongType(where, key, tr("true или false"));
        return false;
    }
    return value.toBool();
}

bool JsonFieldReader::OptionalBool(const QJsonObject& object, const QString& key, const QString& where)
{
    // Absence is tested first because Bool would report it as a fault. A field that is present but
    // holds null or a number still fails.
    return object.contains(key) && Bool(object, key, where);
}

qint64 JsonFieldReader::Integer(const QJsonObject& object, const QString& key, const QString& where, qint64 low,
                                qint64 high)
{
    const QJsonValue value = Field(object, key, where);
    if (Failed())
        return 0;
    const double number = value.toDouble();
    if (!value.isDouble() || !std::isfinite(number) || std::trunc(number) != number || number < double(low)
        || number > double(high)) {
        WrongType(where, key, tr("целое число от %1 до %2").arg(low).arg(high));
        return 0;
    }
    return qint64(number);
}

double JsonFieldReader::Number(const QJsonObject& object, const QString& key, const QString& where)
{
    const QJsonValue value = Field(object, key, where);
    if (Failed())
        return 0.0;
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        WrongType(where, key, tr("число"));
        return 0.0;
    }
    return value.toDouble();
}

quint64 JsonFieldReader::Uid(const QJsonObject& object, const QString& key, const QString& where)
{
    const QString text = String(object, key, where);
    if (Failed())
        return 0;
    bool ok = false;
    const quint64 uid = text.toULongLong(&ok, 10);
    // The conversion fails on empty text and on numbers above 18446744073709551615. A leading plus
    // is refused separately, even if the digits after it convert.
    if (!ok || text.startsWith(QLatin1Char('+'))) {
        WrongType(where, key, tr("десятичный UID в строке"));
        return 0;
    }
    return uid;
}

QColor JsonFieldReader::Colour(const QJsonObject& object, const QString& key, const QString& where)
{
    const QString text = String(object, key, where);
    // An empty string returns the invalid colour without a fault, so an invalid result alone does
    // not mean that the read failed.
    if (Failed() || text.isEmpty())
        return {};
    const QColor colour = QColor::fromString(text);
    if (!colour.isValid())
        WrongType(where, key, tr("цвет"));
    return colour;
}
