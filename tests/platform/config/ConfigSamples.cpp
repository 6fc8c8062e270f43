/*
 * Builds one fixed configuration in memory and compares two configurations field by field. Full
 * assembles the document from Network and Device, whose secrets are made of a prefix and a tag per
 * device; Secrets rebuilds the same strings on its own, so tags and prefixes must change in both
 * places. Difference walks two documents and returns the path of the first field that differs. A
 * new field has to be given a value in Full and a comparison in the helpers, or a loss of it goes
 * unnoticed.
 */
#include "ConfigSamples.h"

namespace {

ItemParams Device(quint64 uid, const QString& name, const QString& secretTag)
{
    ItemParams p;
    p.type = 1;
    p.name = name;
    p.description = QStringLiteral("стойка 4, юнит 12");
    p.isContainer = false;
    p.reservedValue = 200;
    p.uid = uid;
    p.picturePath = QStringLiteral("defaultApparature");
    p.position = QPointF(120.25, -33.5);
    p.address = QHostAddress(QStringLiteral("10.1.2.%1").arg(uid));
    p.mac = QStringLiteral("00:11:22:33:44:%1").arg(uid, 2, 10, QLatin1Char('0'));
    p.telnetPort = 2323;
    p.snmpPort = 1161;
    p.sshPort = 2222;
    p.catchTraps = true;
    p.readCommunity = QStringLiteral("rd-") + secretTag;
    p.writeCommunity = QStringLiteral("wr-") + secretTag;
    p.trapCommunity = QStringLiteral("tp-") + secretTag;
    p.readVersion = 2;
    p.writeVersion = 1;
    p.contextEngineID = QStringLiteral("8000000001020304");
    p.contextName = QStringLiteral("ctx");
    p.authProtocol = 2;
    p.privProtocol = 4;
    p.noAuthSecurityName = QStringLiteral("nobody");
    p.authSecurityName = QStringLiteral("admin");
    p.authPassword = QStringLiteral("ap-") + secretTag;
    p.privPassword = QStringLiteral("pp-") + secretTag;
    p.pollType = 2;
    p.pollPeriod = 15000;
    p.oids = {QStringLiteral("1.3.6.1.2.1.1.3.0"), QStringLiteral("ifInOctets.1")};
    return p;
}

// Leaves the device settings at their defaults and fills in the map file, which devices here do
// not have.
ItemParams Network(quint64 uid, const QString& name)
{
    ItemParams p;
    p.type = 0;
    p.name = name;
    p.isContainer = true;
    p.reservedValue = 150;
    p.uid = uid;
    p.mapFile = QStringLiteral("/maps/plan.png");
    p.picturePath = QStringLiteral("defaultSubnet");
    p.position = QPointF(10, 20);
    return p;
}

} // namespace

namespace ConfigSamples {

// Tests address this content by position: items 0 and 1 are the networks with UIDs 1 and 2, items
// 2 and 3 the devices with UIDs 3 and 4. Inserting an item in between would shift the places their
// edits hit.
ConfigDocument Full()
{
    ConfigDocument d;
    // A fixed id, not a generated one, so that the sample is identical from call to call.
    d.secretsId = QUuid(QStringLiteral("{4b1d2c3e-0000-4000-8000-00000000abcd}"));
    // Higher than the 5 that would follow from the largest UID, 4. A reader that worked the
    // counter out again instead of keeping the stored one would be caught.
    d.nextUid = 9;
    // The first value is the UID of the parent, with 0 for the top level, and the last one is the
    // scale.
    d.items.append(StoredItem{0, Network(1, QStringLiteral("Ядро")), 1.5});
    d.items.append(StoredItem{1, Network(2, QStringLiteral("Филиал")), 0.75});
    d.items.append(StoredItem{1, Device(3, QStringLiteral("sw-1"), QStringLiteral("a1b2")), 1.0});
    d.items.append(StoredItem{2, Device(4, QStringLiteral("sw-2"), QStringLiteral("c3d4")), 1.0});

    StoredLink link;
    link.endA = 3;
    link.endB = 4;
    link.name = QStringLiteral("uplink");
    link.labelSegmentIndex = 1;
    link.knobs = {KnobRecord{-1, QPointF(50.5, 60)}, KnobRecord{-2, QPointF(70, 80.125)}};
    // The three segments lead from device 3 through bend points -1 and -2 to device 4. The first
    // colour is half transparent, so its alpha has to survive as well.
    SegmentRecord s1{3, -1, LinkParams{QColor(QStringLiteral("#80ff0000")), 3, Qt::DashLine, 0.25f}};
    SegmentRecord s2{-1, -2, LinkParams{QColor(Qt::blue), 1, Qt::DotLine, 0.5f}};
    SegmentRecord s3{-2, 4, LinkParams{QColor(Qt::black), 2, Qt::SolidLine, 0.75f}};
    link.segments = {s1, s2, s3};
    d.links.append(link);

    d.placeholders.insert(4, {SchemePosition{1, QPointF(300, 400)}});
    d.placeholders.insert(3, {SchemePosition{2, QPointF(-5, 7.5)}});
    d.mibFolders = {QStringLiteral("/opt/mibs")};
    d.mibFiles = {QStringLiteral("/opt/mibs/VENDOR-MIB.txt")};

    // The OID comes first and the identifier second; the "default" type below has an identifier
    // but no OID and otherwise keeps its defaults.
    EventTypeProperties type(QStringLiteral("1.3.6.1.6.3.1.1.5.3"), QStringLiteral("linkDown"));
    type.priority = 5;
    type.loggingPolicy = 3;
    type.userRules = EventLoggingRules{2, true, 2, false};
    type.messageTemplate = QStringLiteral("Порт $1 упал");
    type.identifiersToConfirm = {QStringLiteral("linkUp")};
    type.beep = true;
    type.runCommandLine = true;
    type.commandLine = QStringLiteral("/usr/bin/logger down");
    type.playSound = true;
    type.soundFile = QStringLiteral("/snd/alarm.wav");
    type.sendMail = true;
    type.mailingGroup = QStringLiteral("noc");
    type.reserved1 = true;
    d.eventTypes.append(type);
    d.eventTypes.append(EventTypeProperties(QString(), QStringLiteral("default")));

    // The remainder makes the marker shape run from 0 to 5 and start again at 0 for priority 6.
    // Priority 3 gets an invalid QColor, the case of a colour that is not set.
    for (int priority = 0; priority <= 6; ++priority)
        d.priorities.insert(priority, EventPriorityProperties{priority % 6, QColor(10 * priority, 0, 0),
                                                              priority == 3 ? QColor() : QColor(Qt::green)});
    MailingParams mail;
    mail.serverAddress = QStringLiteral("smtp.example.net");
    mail.port = 587;
    mail.useLoginAndPassword = true;
    mail.login = QStringLiteral("noc");
    mail.password = QStringLiteral("mail-e5f6");
    mail.fromAddress = QStringLiteral("quaxel@example.net");
    mail.toAddress = QStringLiteral("noc@example.net");
    d.mailingGroups.insert(QStringLiteral("noc"), mail);

    d.hubnamesFolder = QStringLiteral("/opt/hubview");
    // The quotes belong to the id. The second row starts with two dashes and has no bit file, and
    // both must be kept as they are.
    d.hubnames = {HubnameEntry{QStringLiteral("\"1.3.6.1.4.1.9.*\""), QStringLiteral("cisco.bit")},
                  HubnameEntry{QStringLiteral("--\"1.3.6.1.4.1.11.*\""), QString()}};
    return d;
}

// Eleven strings: five for each of the two devices, then the mail password. The mail password must
// stay last, because a test gets the device secrets by cutting off the final entry.
QStringList Secrets()
{
    QStringList secrets;
    for (const QString& tag : {QStringLiteral("a1b2"), QStringLiteral("c3d4")})
        for (const char* prefix : {"rd-", "wr-", "tp-", "ap-", "pp-"})
            secrets << QLatin1String(prefix) + tag;
    secrets << QStringLiteral("mail-e5f6");
    return secrets;
}

// clang-format off
#define QUAXEL_SAME(field)                                                                            \
    if (!(x.field == y.field))                                                                        \
        return where + QStringLiteral("." #field);
// clang-format on

namespace {

// QUAXEL_SAME compares a field of x and y and, when it differs, returns from the function around
// it with where plus the field's name, as in "items[2].mac". It therefore needs these exact names
// in scope, which is why the parameters are aliased here. Positions compare with QPointF's
// approximate equality, the scale exactly.
QString ItemDifference(const StoredItem& a, const StoredItem& b, const QString& where)
{
    const ItemParams& x = a.params;
    const ItemParams& y = b.params;
    if (a.parentUid != b.parentUid)
        return where + QStringLiteral(".parent");
    if (a.scale != b.scale)
        return where + QStringLiteral(".scale");
    // clang-format off
    QUAXEL_SAME(type) QUAXEL_SAME(name) QUAXEL_SAME(description) QUAXEL_SAME(isContainer)
    QUAXEL_SAME(reservedValue) QUAXEL_SAME(uid) QUAXEL_SAME(mapFile) QUAXEL_SAME(picturePath)
    QUAXEL_SAME(position) QUAXEL_SAME(address) QUAXEL_SAME(mac) QUAXEL_SAME(telnetPort) QUAXEL_SAME(sshPort)
    QUAXEL_SAME(snmpPort) QUAXEL_SAME(catchTraps) QUAXEL_SAME(readCommunity) QUAXEL_SAME(writeCommunity)
    QUAXEL_SAME(trapCommunity) QUAXEL_SAME(readVersion) QUAXEL_SAME(writeVersion) QUAXEL_SAME(contextEngineID)
    QUAXEL_SAME(contextName) QUAXEL_SAME(authProtocol) QUAXEL_SAME(privProtocol)
    QUAXEL_SAME(noAuthSecurityName) QUAXEL_SAME(authSecurityName) QUAXEL_SAME(authPassword)
    QUAXEL_SAME(privPassword) QUAXEL_SAME(pollType) QUAXEL_SAME(pollPeriod) QUAXEL_SAME(oids)
    return {};
    // clang-format on
}

// The user rules are compared member by member, so the result names the rule that differs, as in
// "eventTypes[0].userRules.addMode".
QString TypeDifference(const EventTypeProperties& x, const EventTypeProperties& y, const QString& where)
{
    // clang-format off
    QUAXEL_SAME(numericOid) QUAXEL_SAME(identifier) QUAXEL_SAME(priority) QUAXEL_SAME(loggingPolicy)
    QUAXEL_SAME(userRules.addMode) QUAXEL_SAME(userRules.confirmEarlier) QUAXEL_SAME(userRules.confirmTypes)
    QUAXEL_SAME(userRules.sameSourceOnly) QUAXEL_SAME(messageTemplate) QUAXEL_SAME(identifiersToConfirm)
    QUAXEL_SAME(beep) QUAXEL_SAME(runCommandLine) QUAXEL_SAME(commandLine) QUAXEL_SAME(playSound)
    QUAXEL_SAME(soundFile) QUAXEL_SAME(sendMail) QUAXEL_SAME(mailingGroup) QUAXEL_SAME(reserved1)
    QUAXEL_SAME(reserved2)
    return {};
    // clang-format on
}

// Both list sizes are compared before the loops, which keeps the indexes valid for y as well.
QString LinkDifference(const StoredLink& x, const StoredLink& y, const QString& where)
{
    // clang-format off
    QUAXEL_SAME(endA) QUAXEL_SAME(endB) QUAXEL_SAME(name) QUAXEL_SAME(labelSegmentIndex)
    QUAXEL_SAME(knobs.size()) QUAXEL_SAME(segments.size())
    for (qsizetype i = 0; i < x.knobs.size(); ++i) {
        // The macro turns its argument into text as written, so the result says "knobs[i].id" with
        // the letter i, not the number of the bend point.
        QUAXEL_SAME(knobs[i].id) QUAXEL_SAME(knobs[i].position)
    }
    for (qsizetype i = 0; i < x.segments.size(); ++i) {
        QUAXEL_SAME(segments[i].endA) QUAXEL_SAME(segments[i].endB) QUAXEL_SAME(segments[i].params.colour)
        QUAXEL_SAME(segments[i].params.width) QUAXEL_SAME(segments[i].params.style)
        QUAXEL_SAME(segments[i].params.labelPosition)
    }
    // clang-format on
    return {};
}

} // namespace

// Sizes and key lists are compared first. The loops below run over x only and rely on that: an
// index or key taken from x then exists in y, and y has nothing extra.
QString Difference(const ConfigDocument& x, const ConfigDocument& y)
{
    // Used for fields of the document itself, as in "document.nextUid"; the helpers for items,
    // links and event types get a path of their own.
    const QString where = QStringLiteral("document");
    // clang-format off
    QUAXEL_SAME(secretsId) QUAXEL_SAME(nextUid) QUAXEL_SAME(items.size()) QUAXEL_SAME(links.size())
    QUAXEL_SAME(eventTypes.size()) QUAXEL_SAME(mibFolders) QUAXEL_SAME(mibFiles) QUAXEL_SAME(hubnamesFolder)
    QUAXEL_SAME(hubnames.size()) QUAXEL_SAME(priorities.keys()) QUAXEL_SAME(mailingGroups.keys())
    QUAXEL_SAME(placeholders.keys())
    for (qsizetype i = 0; i < x.items.size(); ++i) {
        if (QString d = ItemDifference(x.items[i], y.items[i], QStringLiteral("items[%1]").arg(i)); !d.isEmpty())
            return d;
    }
    // clang-format on
    for (qsizetype i = 0; i < x.links.size(); ++i) {
        if (QString d = LinkDifference(x.links[i], y.links[i], QStringLiteral("links[%1]").arg(i)); !d.isEmpty())
            return d;
    }
    for (qsizetype i = 0; i < x.eventTypes.size(); ++i) {
        const QString at = QStringLiteral("eventTypes[%1]").arg(i);
        if (QString d = TypeDifference(x.eventTypes[i], y.eventTypes[i], at); !d.isEmpty())
            return d;
    }
    for (auto it = x.placeholders.cbegin(); it != x.placeholders.cend(); ++it) {
        // The sizes must match before the inner loop indexes both lists. Positions are compared in
        // order, so the same places listed in another order count as a difference.
        const QList<SchemePosition> other = y.placeholders.value(it.key());
        if (other.size() != it.value().size())
            return where + QStringLiteral(".placeholders");
        for (qsizetype i = 0; i < other.size(); ++i) {
            if (other[i].schemeUID != it.value()[i].schemeUID || other[i].position != it.value()[i].position)
                return where + QStringLiteral(".placeholders");
        }
    }
    for (int key : x.priorities.keys()) {
        const EventPriorityProperties& a = x.priorities[key];
        const EventPriorityProperties& b = y.priorities[key];
        if (a.markerShape != b.markerShape || a.itemColour != b.itemColour || a.logLineColour != b.logLineColour)
            return where + QStringLiteral(".priorities[%1]").arg(key);
    }
    for (auto it = x.mailingGroups.cbegin(); it != x.mailingGroups.cend(); ++it) {
        const MailingParams& a = it.value();
        // The password is part of this comparison, so a document just read from a file differs
        // from the sample until its secrets have been restored.
        const MailingParams b = y.mailingGroups.value(it.key());
        if (a.serverAddress != b.serverAddress || a.port != b.port || a.useLoginAndPassword != b.useLoginAndPassword
            || a.login != b.login || a.password != b.password || a.fromAddress != b.fromAddress
            || a.toAddress != b.toAddress)
            return where + QStringLiteral(".mailingGroups[%1]").arg(it.key());
    }
    for (qsizetype i = 0; i < x.hubnames.size(); ++i) {
        if (x.hubnames[i].Id != y.hubnames[i].Id || x.hubnames[i].BitFile != y.hubnames[i].BitFile)
            return where + QStringLiteral(".hubnames[%1]").arg(i);
    }
    return {};
}

#undef QUAXEL_SAME

} // namespace ConfigSamples
