/*
 * Converts a ConfigDocument to indented JSON bytes and back. Write turns each collection into a
 * JSON array through the small helpers here, then joins them under a root that carries the format
 * name and version. The secrets that ConfigSecrets handles are not written; flags only tell that
 * there were some. Read passes its input through checks in a fixed order, size, JSON syntax,
 * format name and version, and only then hands the root to ConfigDocumentReader. That reader takes
 * the name and version as already checked, so the order matters. No state is kept between calls.
 */
#include "ConfigFileFormat.h"

#include "ConfigDocument.h"
#include "ConfigDocumentReader.h"
#include "ConfigSecrets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Written as the root's format value and compared exactly by Read, so changing even one letter
// makes files already saved unreadable.
const QString FormatName = QStringLiteral("Quaxel network configuration");

// UIDs are 64-bit, but a JSON number read as a double is exact only up to 2^53: 9007199254740993
// would come back as 9007199254740992. Decimal text keeps every digit.
QString UidText(quint64 uid)
{
    return QString::number(uid);
}

// HexArgb keeps the alpha channel, which the plain name() drops: opaque red becomes #ffff0000. An
// invalid QColor gives empty text, because name() would turn it into black and hide that no colour
// was set.
QString ColourText(const QColor& colour)
{
    return colour.isValid() ? colour.name(QColor::HexArgb) : QString();
}

QJsonArray StringArray(const QStringList& strings)
{
    return QJsonArray::fromStringList(strings);
}

// A field added to ItemParams reaches the file only if it is listed here. A secret one belongs in
// the ItemSecrets table of ConfigSecrets.cpp instead, where it counts towards hasSecrets without
// its value being written. That flag is worked out from the values held now, not copied from
// item.hasSecrets.
QJsonObject ItemObject(const StoredItem& item)
{
    const ItemParams& p = item.params;
    return QJsonObject{
        {QStringLiteral("uid"), UidText(p.uid)},
        {QStringLiteral("parent"), UidText(item.parentUid)},
        {QStringLiteral("type"), p.type},
        {QStringLiteral("container"), p.isContainer},
        {QStringLiteral("name"), p.name},
        {QStringLiteral("description"), p.description},
        {QStringLiteral("reserved"), p.reservedValue},
        {QStringLiteral("mapFile"), p.mapFile},
        {QStringLiteral("picture"), p.picturePath},
        {QStringLiteral("x"), p.position.x()},
        {QStringLiteral("y"), p.position.y()},
        {QStringLiteral("scale"), item.scale},
        {QStringLiteral("address"), p.address.isNull() ? QString() : p.address.toString()},
        {QStringLiteral("mac"), p.mac},
        {QStringLiteral("telnetPort"), p.telnetPort},
        {QStringLiteral("sshPort"), p.sshPort},
        {QStringLiteral("snmpPort"), p.snmpPort},
        {QStringLiteral("catchTraps"), p.catchTraps},
        {QStringLiteral("readVersion"), p.readVersion},
        {QStringLiteral("writeVersion"), p.writeVersion},
        {QStringLiteral("contextEngineId"), p.contextEngineID},
        {QStringLiteral("contextName"), p.contextName},
        {QStringLiteral("authProtocol"), p.authProtocol},
        {QStringLiteral("privProtocol"), p.privProtocol},
        {QStringLiteral("noAuthSecurityName"), p.noAuthSecurityName},
        {QStringLiteral("authSecurityName"), p.authSecurityName},
        {QStringLiteral("pollType"), p.pollType},
        {QStringLiteral("pollPeriod"), p.pollPeriod},
        {QStringLiteral("oids"), StringArray(p.oids)},
        {QStringLiteral("hasSecrets"), ConfigSecrets::HasSecrets(p)},
    };
}

// The two ends of the link are UIDs and go out as text, while the ends of a segment are written as
// they are held. Knobs and segments keep their list order.
QJsonObject LinkObject(const StoredLink& link)
{
    QJsonArray knobs;
    for (const KnobRecord& knob : link.knobs)
        knobs.append(QJsonObject{{QStringLiteral("id"), knob.id},
                                 {QStringLiteral("x"), knob.position.x()},
                                 {QStringLiteral("y"), knob.position.y()}});
    QJsonArray segments;
    for (const SegmentRecord& segment : link.segments)
        segments.append(QJsonObject{{QStringLiteral("a"), segment.endA},
                                    {QStringLiteral("b"), segment.endB},
                                    {QStringLiteral("colour"), ColourText(segment.params.colour)},
                                    {QStringLiteral("width"), segment.params.width},
                                    {QStringLiteral("style"), segment.params.style},
                                    {QStringLiteral("labelPosition"), double(segment.params.labelPosition)}});
    return QJsonObject{
        {QStringLiteral("a"), UidText(link.endA)}, {QStringLiteral("b"), UidText(link.endB)},
        {QStringLiteral("name"), link.name},       {QStringLiteral("labelSegment"), link.labelSegmentIndex},
        {QStringLiteral("knobs"), knobs},          {QStringLiteral("segments"), segments}};
}

// The four userRules fields are flattened into the row, so a new rule needs a name that no other
// event type field uses.
QJsonObject EventTypeObject(const EventTypeProperties& type)
{
    return QJsonObject{
        {QStringLiteral("identifier"), type.identifier},
        {QStringLiteral("numericOid"), type.numericOid},
        {QStringLiteral("priority"), type.priority},
        {QStringLiteral("loggingPolicy"), type.loggingPolicy},
        {QStringLiteral("addMode"), type.userRules.addMode},
        {QStringLiteral("confirmEarlier"), type.userRules.confirmEarlier},
        {QStringLiteral("confirmTypes"), type.userRules.confirmTypes},
        {QStringLiteral("sameSourceOnly"), type.userRules.sameSourceOnly},
        {QStringLiteral("messageTemplate"), type.messageTemplate},
        {QStringLiteral("identifiersToConfirm"), StringArray(type.identifiersToConfirm)},
        {QStringLiteral("beep"), type.beep},
        {QStringLiteral("runCommandLine"), type.runCommandLine},
        {QStringLiteral("commandLine"), type.commandLine},
        {QStringLiteral("playSound"), type.playSound},
        {QStringLiteral("soundFile"), type.soundFile},
        {QStringLiteral("sendMail"), type.sendMail},
        {QStringLiteral("mailingGroup"), type.mailingGroup},
        {QStringLiteral("reserved1"), type.reserved1},
        {QStringLiteral("reserved2"), type.reserved2},
    };
}

} // namespace

QByteArray ConfigFileFormat::Write(const ConfigDocument& document)
{
    QJsonArray items;
    for (const StoredItem& item : document.items)
        items.append(ItemObject(item));
    QJsonArray links;
    for (const StoredLink& link : document.links)
        links.append(LinkObject(link));
    QJsonArray placeholders;
    // The map key moves into the row as text. An entry for item 7 with one position on map 3 gives
    // a row with item "7" and one position object with map "3".
    for (auto it = document.placeholders.cbegin(); it != document.placeholders.cend(); ++it) {
        QJsonArray positions;
        for (const SchemePosition& position : it.value())
            positions.append(QJsonObject{{QStringLiteral("map"), UidText(position.schemeUID)},
                                         {QStringLiteral("x"), position.position.x()},
                                         {QStringLiteral("y"), position.position.y()}});
        placeholders.append(
            QJsonObject{{QStringLiteral("item"), UidText(it.key())}, {QStringLiteral("positions"), positions}});
    }
    QJsonArray eventTypes;
    for (const EventTypeProperties& type : document.eventTypes)
        eventTypes.append(EventTypeObject(type));
    QJsonArray priorities;
    // The key is written as an ordinary field and so keeps its JSON type; as an object key it
    // could only be text.
    for (auto it = document.priorities.cbegin(); it != document.priorities.cend(); ++it)
        priorities.append(QJsonObject{{QStringLiteral("priority"), it.key()},
                                      {QStringLiteral("marker"), it.value().markerShape},
                                      {QStringLiteral("itemColour"), ColourText(it.value().itemColour)},
                                      {QStringLiteral("logLineColour"), ColourText(it.value().logLineColour)}});
    QJsonArray groups;
    // The password itself is left out. hasPassword is asked of the whole document, not of the
    // group alone, because a password waiting in heldPasswords must count too.
    for (auto it = document.mailingGroups.cbegin(); it != document.mailingGroups.cend(); ++it)
        groups.append(QJsonObject{{QStringLiteral("name"), it.key()},
                                  {QStringLiteral("server"), it.value().serverAddress},
                                  {QStringLiteral("port"), it.value().port},
                                  {QStringLiteral("useLogin"), it.value().useLoginAndPassword},
                                  {QStringLiteral("login"), it.value().login},
                                  {QStringLiteral("from"), it.value().fromAddress},
                                  {QStringLiteral("to"), it.value().toAddress},
                                  {QStringLiteral("hasPassword"), ConfigSecrets::HasPassword(document, it.key())}});
    QJsonArray hubRows;
    for (const HubnameEntry& row : document.hubnames)
        hubRows.append(QJsonObject{{QStringLiteral("id"), row.Id}, {QStringLiteral("bitFile"), row.BitFile}});

    // QJsonObject keeps its keys sorted, so reordering this list does not change the bytes
    // written.
    const QJsonObject root{
        {QStringLiteral("format"), FormatName},
        {QStringLiteral("version"), Version},
        {QStringLiteral("secretsId"), document.secretsId.toString(QUuid::WithoutBraces)},
        {QStringLiteral("nextUid"), UidText(document.nextUid)},
        {QStringLiteral("items"), items},
        {QStringLiteral("links"), links},
        {QStringLiteral("placeholders"), placeholders},
        {QStringLiteral("mib"), QJsonObject{{QStringLiteral("folders"), StringArray(document.mibFolders)},
                                            {QStringLiteral("files"), StringArray(document.mibFiles)}}},
        {QStringLiteral("eventTypes"), eventTypes},
        {QStringLiteral("priorities"), priorities},
        {QStringLiteral("mailingGroups"), groups},
        {QStringLiteral("hubnames"),
         QJsonObject{{QStringLiteral("folder"), document.hubnamesFolder}, {QStringLiteral("rows"), hubRows}}},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The size is rounded up so that the message cannot contradict itself: one byte over the limit
// shows 257 against 256, where rounding down would show 256 against 256.
QString ConfigFileFormat::TooLarge(qint64 size)
{
    constexpr qint64 MiB = 1024 * 1024;
    return tr("Файл слишком велик: %1 МБ, допускается не более %2 МБ.").arg((size + MiB - 1) / MiB).arg(MaxBytes / MiB);
}

// *error is written only on failure, so callers must go by the return value and not by whether
// *error is empty.
bool ConfigFileFormat::Read(const QByteArray& bytes, ConfigDocument* document, QString* error)
{
    // Tested before parsing, which is the step that costs memory. A file of exactly MaxBytes still
    // passes.
    if (bytes.size() > MaxBytes) {
        *error = TooLarge(bytes.size());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    // fromJson gives a null document for any syntax error, empty input included; parseError then
    // holds the reason and the offset shown to the user.
    if (json.isNull()) {
        *error = tr("Файл не является документом JSON: %1 (позиция %2).")
                     .arg(parseError.errorString())
                     .arg(parseError.offset);
        return false;
    }
    // object() gives an empty object when the document is an array, so it can be taken before
    // isObject() is tested. A missing or non-text format reads as empty text and fails the
    // comparison.
    const QJsonObject root = json.object();
    if (!json.isObject() || root.value(QStringLiteral("format")).toString() != FormatName) {
        *error = tr("Файл не является файлом конфигурации сети.");
        return false;
    }
    const QJsonValue version = root.value(QStringLiteral("version"));
    // toInt() gives 0 for a number that is not whole or does not fit an int, so the last
    // comparison refuses both 1.5 and 3000000000. The test against 1 is still needed for 0, which
    // equals its own toInt().
    if (!version.isDouble() || version.toDouble() < 1 || version.toDouble() != double(version.toInt())) {
        *error = tr("Неизвестная версия формата файла.");
        return false;
    }
    // Files with a lower number than Version pass this test, so once Version is raised the reader
    // must cope with them; it gets the number only as a field of root.
    if (version.toInt() > Version) {
        *error = tr("Файл записан более новой версией программы (версия формата %1, поддерживается %2).")
                     .arg(version.toInt())
                     .arg(Version);
        return false;
    }
    // The reader leaves its output incomplete on a fault, so it fills a local document that is
    // moved over only on success. The move replaces the secrets *document held as well;
    // ConfigSecrets::Restore has to run afterwards to bring them back.
    ConfigDocument read;
    ConfigDocumentReader reader;
    if (!reader.Read(root, &read)) {
        *error = tr("Ошибка в файле: %1.").arg(reader.Error());
        return false;
    }
    *document = std::move(read);
    return true;
}
