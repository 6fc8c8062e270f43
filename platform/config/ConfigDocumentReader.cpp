/*
 * Turns a parsed JSON object into a checked ConfigDocument, stopping at a fault and reporting it
 * with its path in the file. Two members carry state between the steps: m_fields extracts values
 * and remembers failure, and m_items holds the UID, container flag and depth of each item accepted
 * so far. Items are therefore read first, and links and placeholders are checked against them.
 * Nothing here clears m_items or the document's lists, so a reader and an empty document serve one
 * Read. After false the document may be partly filled and must not be built.
 */
#include "ConfigDocumentReader.h"

#include "ConfigDocument.h"
#include "HostAddressText.h"
#include "LinkRecordsCheck.h"

#include <cmath>
#include <limits>

namespace {

// Limits for whole numbers that are narrowed to int after reading, so the cast cannot change the
// value.
constexpr qint64 IntMax = std::numeric_limits<int>::max();
constexpr qint64 IntMin = std::numeric_limits<int>::min();
// Bend point ids and link ends travel through JSON numbers: exact up to 2^53.
constexpr qint64 ExactMax = qint64(1) << 53;
// The counter must still grow after handing out the UID it stands on.
constexpr quint64 UidMax = std::numeric_limits<quint64>::max() - 1;

} // namespace

bool ConfigDocumentReader::Read(const QJsonObject& root, ConfigDocument* out)
{
    // Text that is not a UUID parses to the null UUID, so the single isNull test refuses both
    // malformed text and an all-zero id. The test is skipped after a failed read, which already
    // has its own message.
    const QString secrets = m_fields.String(root, QStringLiteral("secretsId"), QString());
    out->secretsId = QUuid::fromString(secrets);
    if (!m_fields.Failed() && out->secretsId.isNull())
        m_fields.Fail(QStringLiteral("secretsId"), tr("ожидается UUID"));
    out->nextUid = m_fields.Uid(root, QStringLiteral("nextUid"), QString());
    // UidMax is 2^64 - 2, so the one value refused here is 2^64 - 1, from which the counter would
    // wrap to 0, the root's UID.
    if (!m_fields.Failed() && out->nextUid > UidMax)
        m_fields.Fail(QStringLiteral("nextUid"), tr("счётчик UID исчерпан: новым элементам не хватит UID"));
    // Counted before anything is read, so an oversized file costs no more than its parse.
    const QJsonArray items = m_fields.Array(root, QStringLiteral("items"), QString());
    const QJsonArray links = m_fields.Array(root, QStringLiteral("links"), QString());
    // WithinLimit is also false after an earlier failure, so a bad secretsId or nextUid ends the
    // read here, before any item is looked at.
    if (!WithinLimit(items, QStringLiteral("items"), MaxItems)
        || !WithinLimit(links, QStringLiteral("links"), MaxLinks))
        return false;
    // Must run before the links and placeholders: both look their UIDs up in m_items, which is
    // filled here, and would find no element otherwise.
    ReadItems(items, out);
    ReadLinks(links, out);
    ReadPlaceholders(m_fields.Array(root, QStringLiteral("placeholders"), QString()), out);
    const QJsonObject mib = m_fields.Object(root, QStringLiteral("mib"), QString());
    out->mibFolders = m_fields.Strings(mib, QStringLiteral("folders"), QStringLiteral("mib"));
    out->mibFiles = m_fields.Strings(mib, QStringLiteral("files"), QStringLiteral("mib"));
    ReadEventTypes(m_fields.Array(root, QStringLiteral("eventTypes"), QString()), out);
    ReadPriorities(m_fields.Array(root, QStringLiteral("priorities"), QString()), out);
    ReadMailingGroups(m_fields.Array(root, QStringLiteral("mailingGroups"), QString()), out);
    ReadHubnames(m_fields.Object(root, QStringLiteral("hubnames"), QString()), out);
    // One test covers all the sections above, since each leaves its failure in m_fields. Their
    // loops stop by themselves once something has failed.
    if (m_fields.Failed())
        return false;
    // A hand-edited counter must never hand out a UID that an item already has.
    for (const StoredItem& item : std::as_const(out->items))
        out->nextUid = qMax(out->nextUid, item.params.uid + 1);
    // The increment above cannot wrap, because ReadItems accepts only UIDs below UidMax. A file
    // with nextUid 5 and an item 9 ends with nextUid 10; a counter already past the highest UID
    // stays as it is.
    return true;
}

// Answers whether reading may go on, not only whether the array fits: false also when something
// failed earlier, in which case no second message is made. An array of exactly the limit passes.
bool ConfigDocumentReader::WithinLimit(const QJsonArray& array, const QString& where, qsizetype limit)
{
    if (!m_fields.Failed() && array.size() > limit) {
        m_fields.Fail(where, tr("%1 элементов, допускается не более %2; файл следует разделить на несколько")
                                 .arg(array.size())
                                 .arg(limit));
    }
    return !m_fields.Failed();
}

// Checks the tree in a single pass: a parent has to be in m_items already, so it must stand
// earlier in the file. An item enters m_items and the document together, and only after all its
// checks, so the two always agree.
void ConfigDocumentReader::ReadItems(const QJsonArray& items, ConfigDocument* out)
{
    for (qsizetype i = 0; i < items.size() && !m_fields.Failed(); ++i) {
        const QString where = QStringLiteral("items[%1]").arg(i);
        const QJsonObject o = m_fields.Object(items.at(i), where);
        StoredItem item;
        ItemParams& p = item.params;
        p.uid = m_fields.Uid(o, QStringLiteral("uid"), where);
        item.parentUid = m_fields.Uid(o, QStringLiteral("parent"), where);
        // The range is enforced on the wide integer before the cast; narrowing first could turn a
        // huge number into one that looks valid.
        p.type = int(m_fields.Integer(o, QStringLiteral("type"), where, 0, 1));
        p.isContainer = m_fields.Bool(o, QStringLiteral("container"), where);
        p.name = m_fields.String(o, QStringLiteral("name"), where);
        p.description = m_fields.String(o, QStringLiteral("description"), where);
        p.reservedValue = int(m_fields.Integer(o, QStringLiteral("reserved"), where, IntMin, IntMax));
        p.mapFile = m_fields.String(o, QStringLiteral("mapFile"), where);
        p.picturePath = m_fields.String(o, QStringLiteral("picture"), where);
        p.position.setX(m_fields.Number(o, QStringLiteral("x"), where));
        p.position.setY(m_fields.Number(o, QStringLiteral("y"), where));
        item.scale = m_fields.Number(o, QStringLiteral("scale"), where);
        const QString address = m_fields.String(o, QStringLiteral("address"), where);
        // An empty address is allowed and leaves the field as constructed; only text that is
        // present has to parse.
        if (!address.isEmpty() && !HostAddressText::Parse(address, &p.address))
            m_fields.Fail(where + QStringLiteral(".address"),
                          tr("неверный IP-адрес (зона IPv6 после \"%\" может быть только именем или номером "
                             "интерфейса)"));
        p.mac = m_fields.String(o, QStringLiteral("mac"), where);
        p.telnetPort = int(m_fields.Integer(o, QStringLiteral("telnetPort"), where, 0, 65535));
        p.sshPort = int(m_fields.Integer(o, QStringLiteral("sshPort"), where, 0, 65535));
        p.snmpPort = int(m_fields.Integer(o, QStringLiteral("snmpPort"), where, 0, 65535));
        p.catchTraps = m_fields.Bool(o, QStringLiteral("catchTraps"), where);
        p.readVersion =
            int(m_fields.Integer(o, QStringLiteral("readVersion"), where, ItemParams::SnmpV1, ItemParams::SnmpV3));
        p.writeVersion =
            int(m_fields.Integer(o, QStringLiteral("writeVersion"), where, ItemParams::SnmpV1, ItemParams::SnmpV3));
        p.contextEngineID = m_fields.String(o, QStringLiteral("contextEngineId"), where);
        p.contextName = m_fields.String(o, QStringLiteral("contextName"), where);
        p.authProtocol = int(m_fields.Integer(o, QStringLiteral("authProtocol"), where, 0, 2));
        p.privProtocol = int(m_fields.Integer(o, QStringLiteral("privProtocol"), where, 0, 6));
        p.noAuthSecurityName = m_fields.String(o, QStringLiteral("noAuthSecurityName"), where);
        p.authSecurityName = m_fields.String(o, QStringLiteral("authSecurityName"), where);
        p.pollType = int(m_fields.Integer(o, QStringLiteral("pollType"), where, 0, 2));
        p.pollPeriod = int(m_fields.Integer(o, QStringLiteral("pollPeriod"), where, 0, IntMax));
        p.oids = m_fields.Strings(o, QStringLiteral("oids"), where);
        item.hasSecrets = m_fields.OptionalBool(o, QStringLiteral("hasSecrets"), where);
        // The checks below judge values, so they run only when all the fields were read. Otherwise
        // a field that failed could draw a second, misleading message.
        if (m_fields.Failed())
            return;
        // The chain reports one fault per item. The UID bound is strict because the item's
        // successor must be usable as the counter: the highest UID accepted is 2^64 - 3, which
        // puts the counter at 2^64 - 2, the highest value allowed for it.
        if (item.scale <= 0.0)
            m_fields.Fail(where + QStringLiteral(".scale"), tr("масштаб должен быть больше нуля"));
        else if (p.uid == 0)
            m_fields.Fail(where + QStringLiteral(".uid"), tr("UID 0 принадлежит корню карты"));
        else if (p.uid >= UidMax)
            m_fields.Fail(where + QStringLiteral(".uid"),
                          tr("UID %1 слишком велик: новым элементам не хватит UID").arg(p.uid));
        else if (m_items.contains(p.uid))
            m_fields.Fail(where + QStringLiteral(".uid"), tr("UID %1 встречается дважды").arg(p.uid));
        else if (p.type == 0 && !p.isContainer)
            m_fields.Fail(where + QStringLiteral(".container"), tr("сеть всегда является контейнером"));
        if (m_fields.Failed())
            return;
        // Depth counts from 1 for an item directly on the root map. A child of an item at depth 2
        // gets 3, and a parent already at MaxDepth is refused, so no accepted item lies deeper
        // than MaxDepth.
        ReadItem read{p.isContainer, 1};
        if (item.parentUid != 0) {
            // The item itself is not in m_items yet, so one that names itself as parent is refused
            // as not described earlier. With parents required to come first, no cycle can form.
            const auto parent = m_items.constFind(item.parentUid);
            if (parent == m_items.cend())
                m_fields.Fail(where + QStringLiteral(".parent"),
                              tr("родительский элемент %1 не описан раньше").arg(item.parentUid));
            else if (!parent->isContainer)
                m_fields.Fail(where + QStringLiteral(".parent"),
                              tr("элемент %1 не является контейнером").arg(item.parentUid));
            else if (parent->depth >= MaxDepth)
                m_fields.Fail(where + QStringLiteral(".parent"),
                              tr("вложенность карт глубже %1 уровней").arg(MaxDepth));
            else
                read.depth = parent->depth + 1;
        }
        if (m_fields.Failed())
            return;
        // Registered last, so that later items, links and placeholders can refer only to an item
        // that passed every check.
        m_items.insert(p.uid, read);
        out->items.append(item);
    }
}

// Reads each link with its bend points and segments, then checks it as a whole. The inner loops
// stop on failure, and a link is appended only when its ends exist and its records agree with each
// other.
void ConfigDocumentReader::ReadLinks(const QJsonArray& links, ConfigDocument* out)
{
    for (qsizetype i = 0; i < links.size() && !m_fields.Failed(); ++i) {
        const QString where = QStringLiteral("links[%1]").arg(i);
        const QJsonObject o = m_fields.Object(links.at(i), where);
        StoredLink link;
        link.endA = m_fields.Uid(o, QStringLiteral("a"), where);
        link.endB = m_fields.Uid(o, QStringLiteral("b"), where);
        link.name = m_fields.String(o, QStringLiteral("name"), where);
        // Only the sign and int range are checked here; the index goes to LinkRecordsCheck
        // together with the segments it refers to.
        link.labelSegmentIndex = int(m_fields.Integer(o, QStringLiteral("labelSegment"), where, 0, IntMax));
        const QJsonArray knobs = m_fields.Array(o, QStringLiteral("knobs"), where);
        for (qsizetype k = 0; k < knobs.size() && !m_fields.Failed(); ++k) {
            const QString at = where + QStringLiteral(".knobs[%1]").arg(k);
            const QJsonObject ko = m_fields.Object(knobs.at(k), at);
            KnobRecord knob;
            // Bend point ids are strictly negative, so they cannot collide with item UIDs, which
            // are unsigned. Zero is refused as well.
            knob.id = m_fields.Integer(ko, QStringLiteral("id"), at, -ExactMax, -1);
            knob.position.setX(m_fields.Number(ko, QStringLiteral("x"), at));
            knob.position.setY(m_fields.Number(ko, QStringLiteral("y"), at));
            link.knobs.append(knob);
        }
        const QJsonArray segments = m_fields.Array(o, QStringLiteral("segments"), where);
        for (qsizetype s = 0; s < segments.size() && !m_fields.Failed(); ++s) {
            const QString at = where + QStringLiteral(".segments[%1]").arg(s);
            const QJsonObject so = m_fields.Object(segments.at(s), at);
            SegmentRecord segment;
            // The range spans both signs, so a segment end can hold a negative bend point id as
            // well as a positive number.
            segment.endA = m_fields.Integer(so, QStringLiteral("a"), at, -ExactMax, ExactMax);
            segment.endB = m_fields.Integer(so, QStringLiteral("b"), at, -ExactMax, ExactMax);
            segment.params.colour = m_fields.Colour(so, QStringLiteral("colour"), at);
            segment.params.width = qint32(m_fields.Integer(so, QStringLiteral("width"), at, 0, 1000));
            // The pen styles run from no line to dash-dot-dot. Qt's custom dash style lies just
            // past this range and is refused, as it would need a dash pattern that the record has
            // no field for.
            segment.params.style =
                qint32(m_fields.Integer(so, QStringLiteral("style"), at, Qt::NoPen, Qt::DashDotDotLine));
            const double labelPosition = m_fields.Number(so, QStringLiteral("labelPosition"), at);
            // The file holds a double but the record a float, and converting a value beyond
            // float's range is undefined in C++. 1e39 is refused, as the largest float is about
            // 3.4e38. Writing the test as a negated "within range" also refuses NaN, for which
            // every ordered comparison is false.
            if (!m_fields.Failed() && !(std::abs(labelPosition) <= double(std::numeric_limits<float>::max())))
                m_fields.Fail(at + QStringLiteral(".labelPosition"), tr("число вне допустимого диапазона"));
            // The conversion is skipped after any failure, so an out-of-range number is never
            // cast; the zero is not used, because the link is dropped below.
            segment.params.labelPosition = m_fields.Failed() ? 0.0f : float(labelPosition);
            link.segments.append(segment);
        }
        if (m_fields.Failed())
            return;
        // The root is never in m_items, so a link with an end of 0 is refused here.
        // LinkRecordsCheck runs last and can count on both ends being existing items; an empty
        // text from it means the records are consistent.
        if (!m_items.contains(link.endA))
            m_fields.Fail(where + QStringLiteral(".a"), tr("элемент %1 не найден").arg(link.endA));
        else if (!m_items.contains(link.endB))
            m_fields.Fail(where + QStringLiteral(".b"), tr("элемент %1 не найден").arg(link.endB));
        else if (const QString fault =
                     LinkRecordsCheck::Fault(link.endA, link.endB, link.labelSegmentIndex, link.knobs, link.segments);
                 !fault.isEmpty())
            m_fields.Fail(where, fault);
        if (m_fields.Failed())
            return;
        out->links.append(link);
    }
}

// Reads, for each item, the positions of its placeholders on other maps. Both the item and the
// maps must already be in m_items. An item with an empty list of positions is accepted and stored
// as such.
void ConfigDocumentReader::ReadPlaceholders(const QJsonArray& placeholders, ConfigDocument* out)
{
    for (qsizetype i = 0; i < placeholders.size() && !m_fields.Failed(); ++i) {
        const QString where = QStringLiteral("placeholders[%1]").arg(i);
        const QJsonObject o = m_fields.Object(placeholders.at(i), where);
        const quint64 uid = m_fields.Uid(o, QStringLiteral("item"), where);
        const QJsonArray positions = m_fields.Array(o, QStringLiteral("positions"), where);
        if (!m_fields.Failed() && !m_items.contains(uid))
            m_fields.Fail(where + QStringLiteral(".item"), tr("элемент %1 не найден").arg(uid));
        QList<SchemePosition> list;
        for (qsizetype p = 0; p < positions.size() && !m_fields.Failed(); ++p) {
            const QString at = where + QStringLiteral(".positions[%1]").arg(p);
            const QJsonObject po = m_fields.Object(positions.at(p), at);
            SchemePosition position;
            position.schemeUID = m_fields.Uid(po, QStringLiteral("map"), at);
            position.position.setX(m_fields.Number(po, QStringLiteral("x"), at));
            position.position.setY(m_fields.Number(po, QStringLiteral("y"), at));
            // Map 0 is the root, which has no entry in m_items and so is let through before the
            // lookup. For other UIDs, value() does not insert anything when the UID is unknown, so
            // the lookup leaves the set of known items unchanged.
            if (!m_fields.Failed() && position.schemeUID != 0 && !m_items.value(position.schemeUID).isContainer)
                m_fields.Fail(at + QStringLiteral(".map"), tr("элемент %1 не является картой").arg(position.schemeUID));
            list.append(position);
        }
        if (m_fields.Failed())
            return;
        // A second entry for the same item is an error, because inserting it would silently
        // replace the positions read from the first. Several positions for one item belong in one
        // entry.
        if (out->placeholders.contains(uid)) {
            m_fields.Fail(where + QStringLiteral(".item"), tr("элемент %1 встречается дважды").arg(uid));
            return;
        }
        out->placeholders.insert(uid, list);
    }
}

// Reads the event types in file order. Identifiers are only required to be non-empty; they are not
// looked up in the MIB set, which this reader does not load.
void ConfigDocumentReader::ReadEventTypes(const QJsonArray& types, ConfigDocument* out)
{
    for (qsizetype i = 0; i < types.size() && !m_fields.Failed(); ++i) {
        const QString where = QStringLiteral("eventTypes[%1]").arg(i);
        const QJsonObject o = m_fields.Object(types.at(i), where);
        const QString identifier = m_fields.String(o, QStringLiteral("identifier"), where);
        const QString numericOid = m_fields.String(o, QStringLiteral("numericOid"), where);
        // The constructor takes the numeric OID first, the reverse of the reading order above.
        // Both are strings, so swapping them would still compile.
        EventTypeProperties type(numericOid, identifier);
        type.priority = int(m_fields.Integer(o, QStringLiteral("priority"), where, 0, 6));
        type.loggingPolicy = int(m_fields.Integer(o, QStringLiteral("loggingPolicy"), where, 0, 3));
        type.userRules.addMode = int(m_fields.Integer(o, QStringLiteral("addMode"), where, 0, 2));
        type.userRules.confirmEarlier = m_fields.Bool(o, QStringLiteral("confirmEarlier"), where);
        type.userRules.confirmTypes = int(m_fields.Integer(o, QStringLiteral("confirmTypes"), where, 0, 2));
        type.userRules.sameSourceOnly = m_fields.Bool(o, QStringLiteral("sameSourceOnly"), where);
        type.messageTemplate = m_fields.String(o, QStringLiteral("messageTemplate"), where);
        type.identifiersToConfirm = m_fields.Strings(o, QStringLiteral("identifiersToConfirm"), where);
        type.beep = m_fields.Bool(o, QStringLiteral("beep"), where);
        // The flag and the line are only stored. Whether the line needs the user's agreement is
        // decided from this list by CommandLineConsent::Unaccepted.
        type.runCommandLine = m_fields.Bool(o, QStringLiteral("runCommandLine"), where);
        type.commandLine = m_fields.String(o, QStringLiteral("commandLine"), where);
        type.playSound = m_fields.Bool(o, QStringLiteral("playSound"), where);
        type.soundFile = m_fields.String(o, QStringLiteral("soundFile"), where);
        type.sendMail = m_fields.Bool(o, QStringLiteral("sendMail"), where);
        type.mailingGroup = m_fields.String(o, QStringLiteral("mailingGroup"), where);
        type.reserved1 = m_fields.Bool(o, QStringLiteral("reserved1"), where);
        type.reserved2 = m_fields.Bool(o, QStringLiteral("reserved2"), where);
        if (!m_fields.Failed() && type.identifier.isEmpty())
            m_fields.Fail(where + QStringLiteral(".identifier"), tr("пустой идентификатор"));
        if (m_fields.Failed())
            return;
        out->eventTypes.append(type);
    }
}

// Accepts any subset of the priorities 0 to 6, in any order. Those left out are simply absent from
// the map, and ConfigBuilder fills them with defaults; an empty array therefore means defaults
// throughout.
void ConfigDocumentReader::ReadPriorities(const QJsonArray& priorities, ConfigDocument* out)
{
    for (qsizetype i = 0; i < priorities.size() && !m_fields.Failed(); ++i) {
        const QString where = QStringLiteral("priorities[%1]").arg(i);
        const QJsonObject o = m_fields.Object(priorities.at(i), where);
        const int priority = int(m_fields.Integer(o, QStringLiteral("priority"), where, 0, 6));
        EventPriorityProperties properties;
        properties.markerShape = int(m_fields.Integer(o, QStringLiteral("marker"), where, 0, 5));
        properties.itemColour = m_fields.Colour(o, QStringLiteral("itemColour"), where);
        properties.logLineColour = m_fields.Colour(o, QStringLiteral("logLineColour"), where);
        // Refused because a second insert would overwrite the first entry, making the result
        // depend on the order in the file.
        if (!m_fields.Failed() && out->priorities.contains(priority))
            m_fields.Fail(where + QStringLiteral(".priority"), tr("приоритет %1 встречается дважды").arg(priority));
        if (m_fields.Failed())
            return;
        out->priorities.insert(priority, properties);
    }
}

// Reads the groups without their passwords: the file says only whether one was saved, and that
// goes into groupsWithPassword by group name. The names are the keys of mailingGroups, so they
// must be unique.
void ConfigDocumentReader::ReadMailingGroups(const QJsonArray& groups, ConfigDocument* out)
{
    for (qsizetype i = 0; i < groups.size() && !m_fields.Failed(); ++i) {
        const QString where = QStringLiteral("mailingGroups[%1]").arg(i);
        const QJsonObject o = m_fields.Object(groups.at(i), where);
        const QString name = m_fields.String(o, QStringLiteral("name"), where);
        MailingParams group;
        group.serverAddress = m_fields.String(o, QStringLiteral("server"), where);
        // The range equals that of quint16, so the cast keeps the number; 65536 would otherwise
        // become 0.
        group.port = quint16(m_fields.Integer(o, QStringLiteral("port"), where, 0, 65535));
        group.useLoginAndPassword = m_fields.Bool(o, QStringLiteral("useLogin"), where);
        group.login = m_fields.String(o, QStringLiteral("login"), where);
        group.fromAddress = m_fields.String(o, QStringLiteral("from"), where);
        group.toAddress = m_fields.String(o, QStringLiteral("to"), where);
        // The name is noted before the duplicate check below. A failure there makes Read return
        // false, so the set is used only when each of its names also has a group.
        if (m_fields.OptionalBool(o, QStringLiteral("hasPassword"), where))
            out->groupsWithPassword.insert(name);
        if (!m_fields.Failed() && out->mailingGroups.contains(name))
            m_fields.Fail(where + QStringLiteral(".name"), tr("группа «%1» встречается дважды").arg(name));
        if (m_fields.Failed())
            return;
        out->mailingGroups.insert(name, group);
    }
}

// Reads the folder and the table's rows, kept in file order because ConfigBuilder adds them one by
// one in that order. The rows' contents are not compared with each other.
void ConfigDocumentReader::ReadHubnames(const QJsonObject& hubnames, ConfigDocument* out)
{
    out->hubnamesFolder = m_fields.String(hubnames, QStringLiteral("folder"), QStringLiteral("hubnames"));
    const QJsonArray rows = m_fields.Array(hubnames, QStringLiteral("rows"), QStringLiteral("hubnames"));
    for (qsizetype i = 0; i < rows.size() && !m_fields.Failed(); ++i) {
        const QString where = QStringLiteral("hubnames.rows[%1]").arg(i);
        const QJsonObject o = m_fields.Object(rows.at(i), where);
        HubnameEntry row;
        row.Id = m_fields.String(o, QStringLiteral("id"), where);
        row.BitFile = m_fields.String(o, QStringLiteral("bitFile"), where);
        // Keeps a half-read row out of the table; the loop condition then ends the reading.
        if (!m_fields.Failed())
            out->hubnames.append(row);
    }
}
