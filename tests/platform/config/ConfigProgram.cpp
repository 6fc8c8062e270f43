/*
 * Drives the real main window from a test without a person at the screen, and turns the state of
 * its kernel into text lines that can be compared. PrepareFolder is static and lays out the
 * program folder before an object exists; the constructor then opens the window with message boxes
 * already answered. Login and Trigger act on that window, while answers to modal dialogs are
 * queued in m_boxes beforehand, because a modal dialog blocks the call that opens it.
 * BuildSampleMap fills the kernel and Describe reads it back. Close destroys the window, so calls
 * that go through m_window or Kernel() must come before it.
 */
#include "ConfigProgram.h"

#include "CMainWindow.h"
#include "IEventTypes.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ILink.h"
#include "ISMIData.h"
#include "ISNMPcHubnames.h"
#include "ItemParams.h"
#include "KnobRecord.h"
#include "LoginAnswer.h"
#include "SegmentRecord.h"
#include "TestPaths.h"
#include "UserFileFixture.h"

#include <QGraphicsTextItem>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

namespace {

QString Join(const QStringList& parts)
{
    // Fields are joined without escaping. The lines are meant to be compared with each other, not
    // split back into fields.
    return parts.join(QLatin1Char('|'));
}

QString Point(const QPointF& p)
{
    // arg() formats a double with six significant digits, so 1234.5678 becomes 1234.57. Positions
    // that differ only beyond that give the same text.
    return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
}

// One line per item, with fields told apart only by their place in it. The item needs a parent and
// a label, as both are dereferenced; DescribeItems therefore starts at the children of the root
// and never passes the root itself. The label's text is added after the stored parameters, so a
// label that no longer matches the name shows up as a difference.
QString ItemLine(IItem* item)
{
    ItemParams p;
    item->GetParams(&p);
    // clang-format off
    return Join({QStringLiteral("item"), QString::number(p.uid), QString::number(item->GetParent()->GetUID()),
                 QString::number(p.type), p.name, p.description, QString::number(p.isContainer),
                 QString::number(p.reservedValue), p.mapFile, p.picturePath, Point(p.position),
                 p.address.toString(), p.mac, QString::number(p.telnetPort), QString::number(p.sshPort),
                 QString::number(p.snmpPort), QString::number(p.catchTraps), p.readCommunity, p.writeCommunity,
                 p.trapCommunity, QString::number(p.readVersion), QString::number(p.writeVersion),
                 p.contextEngineID, p.contextName, QString::number(p.authProtocol),
                 QString::number(p.privProtocol), p.noAuthSecurityName, p.authSecurityName, p.authPassword,
                 p.privPassword, QString::number(p.pollType), QString::number(p.pollPeriod), p.oids.join(u','),
                 QString::number(item->GetScale()), item->GetLabelItem()->toPlainText()});
    // clang-format on
}

// Walks depth first and writes a parent before its children. Child order is part of the result:
// the same items in another order give a different description.
void DescribeItems(IItem* parent, QStringList* lines)
{
    for (int row = 0; row < parent->GetChildCount(); ++row) {
        lines->append(ItemLine(parent->GetChild(row)));
        DescribeItems(parent->GetChild(row), lines);
    }
}

// Starts from the kernel's own defaults for type 1 and then overrides them. The tag ends the MAC
// address, so it must be two hex digits: "a1" gives 02:00:00:00:00:a1 and the read community
// "rcomm-a1". The address is the same for each device made here, so it is the tag in names,
// communities and passwords that shows if two devices were mixed up.
ItemParams Device(IItemsContainer* items, const QString& name, const QString& tag, const QPointF& at)
{
    ItemParams p;
    items->InitItemParams(&p, 1);
    p.name = name;
    p.description = QStringLiteral("шкаф ") + tag;
    p.position = at;
    p.address = QHostAddress(QStringLiteral("127.0.0.1"));
    p.mac = QStringLiteral("02:00:00:00:00:") + tag;
    p.telnetPort = 2323;
    p.sshPort = 2222;
    p.snmpPort = 1161;
    p.catchTraps = true;
    p.readCommunity = QStringLiteral("rcomm-") + tag;
    p.writeCommunity = QStringLiteral("wcomm-") + tag;
    p.trapCommunity = QStringLiteral("tcomm-") + tag;
    p.readVersion = 2;
    p.writeVersion = 1;
    p.contextEngineID = QStringLiteral("80001f8880");
    p.contextName = QStringLiteral("ctx-") + tag;
    p.authProtocol = 2;
    p.privProtocol = 4;
    p.noAuthSecurityName = QStringLiteral("anon");
    p.authSecurityName = QStringLiteral("ops");
    p.authPassword = QStringLiteral("authpw-") + tag;
    p.privPassword = QStringLiteral("privpw-") + tag;
    p.pollType = 2;
    p.pollPeriod = 20000;
    p.oids = {QStringLiteral("1.3.6.1.2.1.1.5.0"), QStringLiteral("1.3.6.1.2.1.2.2.1.10.1")};
    return p;
}

// Finds the item that CreateItem has just added, relying on new items going to the end of the
// child list. The parent must have at least one child, since an empty one would be asked for index
// -1.
IItem* LastChild(IItem* parent)
{
    return parent->GetChild(parent->GetChildCount() - 1);
}

} // namespace

// The checks here return from this function only, so after a failure the calling test goes on
// unless it looks at the failure itself.
void ConfigProgram::PrepareFolder(const QString& tag)
{
    // The passwords in these entries must stay in step with the ones Login types: "root" has "p5",
    // "senior" has "p3", "operator" has "p2" and "guest" has none.
    const QString folder = UserFileFixture::Create(tag, {QStringLiteral("guest::1"), QStringLiteral("operator:p2:2"),
                                                         QStringLiteral("senior:p3:3"), QStringLiteral("root:p5:5")});
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Modules/Optional")));
    // QFile::copy does not overwrite, and QFile::link below fails on a taken name too, so a folder
    // that already holds these files fails the check.
    QVERIFY(QFile::copy(TestPaths::StageDir() + QStringLiteral("/Modules/Optional/Configuration.so"),
                        folder + QStringLiteral("/Modules/Optional/Configuration.so")));
    // These two folders are linked, not copied: whatever a test writes below them lands in the
    // staged folders that other tests use as well.
    for (const QString& shared : {QStringLiteral("MIBs"), QStringLiteral("hubview")})
        QVERIFY(QFile::link(TestPaths::StageDir() + QLatin1Char('/') + shared, folder + QLatin1Char('/') + shared));
    QSettings().clear();
}

QString ConfigProgram::FallbackFile()
{
    // Builds the path only; the file need not exist. On Linux the location follows
    // XDG_CONFIG_HOME, so a test that redirects that variable gets a path inside its own folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Zelvane-group/Quaxel-secrets.dat");
}

ConfigProgram::ConfigProgram()
{
    // Set before the window is created, so that a message box raised during its construction is
    // already answered instead of blocking the test.
    m_boxes.AnswerBoxes(QMessageBox::Ok, 1000);
    m_window = std::make_unique<CMainWindow>();
    m_window->UpdateActionsForRole();
}

// Defined here because the header only declares CMainWindow, and unique_ptr needs the complete
// type to delete it.
ConfigProgram::~ConfigProgram() = default;

IKernel* ConfigProgram::Kernel() const
{
    return m_window->GetKernel();
}

void ConfigProgram::Login(const QString& user, Consent* consent, bool allow)
{
    // A name not listed here gets an empty password, which is what the guest entry has.
    const QString password = user == QStringLiteral("root")       ? QStringLiteral("p5")
                             : user == QStringLiteral("senior")   ? QStringLiteral("p3")
                             : user == QStringLiteral("operator") ? QStringLiteral("p2")
                                                                  : QString();
    // Both handlers are queued before OnLogin, in the order the dialogs come up: first the login
    // dialog, then the consent dialog. If the login brings up no consent dialog, its handler stays
    // queued for a later one until ForgetDialogHandlers drops it.
    m_boxes.HandleNextDialog(LoginAnswer(user, password));
    if (consent)
        AnswerConsent(allow, consent);
    m_window->OnLogin();
}

void ConfigProgram::Trigger(const QString& objectName, const QString& text)
{
    // Looks among the window's direct children only, so an action owned by a menu or another
    // widget is not found and fails the check below with its name.
    auto* action = m_window->findChild<QAction*>(objectName, Qt::FindDirectChildrenOnly);
    QVERIFY2(action, qPrintable(objectName));
    if (!text.isEmpty())
        action->setText(text);
    // A disabled action does not fire, so the role set by the login decides whether this has an
    // effect.
    action->trigger();
}

// Closing first sends the close event, which destroying a window alone does not do. Afterwards
// m_window is null.
void ConfigProgram::Close()
{
    m_window->close();
    m_window.reset();
    // Override cursors belong to the application and outlive the window. This takes one off the
    // stack and does nothing when there is none.
    QGuiApplication::restoreOverrideCursor();
}

QString ConfigProgram::BoxTexts() const
{
    QStringList texts;
    for (const ModalBoxAnswerer::Seen& seen : m_boxes.SeenBoxes())
        texts << seen.title + QStringLiteral(": ") + seen.text;
    return texts.join(QLatin1Char('\n'));
}

void ConfigProgram::ForgetDialogHandlers()
{
    // Clearing also takes away the standing answer for message boxes, so it is set again with the
    // constructor's values.
    m_boxes.ClearAnswers();
    m_boxes.AnswerBoxes(QMessageBox::Ok, 1000);
}

void ConfigProgram::AnswerConsent(bool allow, Consent* seen)
{
    // The handler runs later, when the dialog is shown, and writes through the pointer it
    // captured. *seen must therefore live until the dialog has come up or the handler has been
    // dropped.
    m_boxes.HandleNextDialog(QStringLiteral("ConsentDialog"), [allow, seen](QWidget* dialog) {
        ++seen->shown;
        seen->title = dialog->windowTitle();
        seen->text = dialog->findChild<QLabel*>(QStringLiteral("m_Label_Text"))->text();
        // The rows are emptied for each dialog while the count keeps growing, so a Consent used
        // twice holds the last dialog's rows and the number of both showings.
        seen->rows.clear();
        // The table is optional and leaves the rows empty when absent; the text label and the
        // buttons must exist. A cell without an item is read as empty text, which keeps the
        // columns in place.
        if (const auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("m_Table_Lines"))) {
            for (int row = 0; row < table->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < table->columnCount(); ++column)
                    cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
                seen->rows << cells.join(QStringLiteral(" | "));
            }
        }
        const QString button = allow ? QStringLiteral("m_Button_Allow") : QStringLiteral("m_Button_Refuse");
        // The click comes last because it answers the dialog; its texts have been read by then.
        dialog->findChild<QPushButton*>(button)->click();
    });
}

// Builds root > "Ядро" > "Филиал", with sw-a and sw-c in the first network and sw-b in the second.
// One link crosses from one map to the other and one stays inside a map. The items are created
// before the links because the link records need their UIDs.
void ConfigProgram::BuildSampleMap()
{
    IKernel* kernel = Kernel();
    IItemsContainer* items = kernel->GetItemsContainer();
    IItem* root = items->GetRootItem();
    ItemParams net;
    items->InitItemParams(&net, 0);
    net.name = QStringLiteral("Ядро");
    items->CreateItem(root, &net, true, true);
    IItem* core = LastChild(root);
    // The same parameters are reused for the second network, so whatever is not set again here
    // carries over from the first.
    net.name = QStringLiteral("Филиал");
    net.position = QPointF(300, 40);
    items->CreateItem(core, &net, true, true);
    IItem* branch = LastChild(core);
    core->SetScale(1.25);

    const ItemParams a = Device(items, QStringLiteral("sw-a"), QStringLiteral("a1"), QPointF(10, 20));
    items->CreateItem(core, &a, true, true);
    IItem* devA = LastChild(core);
    const ItemParams b = Device(items, QStringLiteral("sw-b"), QStringLiteral("b2"), QPointF(-40, 75.5));
    items->CreateItem(branch, &b, true, false);
    IItem* devB = LastChild(branch);
    const ItemParams c = Device(items, QStringLiteral("sw-c"), QStringLiteral("c3"), QPointF(200, 200));
    items->CreateItem(core, &c, true, true);
    IItem* devC = LastChild(core);

    // Across the two maps, with two bend points and three pens: placeholders appear.
    const qint64 uidA = qint64(devA->GetUID());
    const qint64 uidB = qint64(devB->GetUID());
    // Bend points have negative ids, which cannot clash with UIDs. The segments below use them to
    // form one chain: sw-a to -1, -1 to -2, -2 to sw-b.
    const QList<KnobRecord> knobs{KnobRecord{-1, QPointF(100, 120)}, KnobRecord{-2, QPointF(150, 90)}};
    const QList<SegmentRecord> segments{
        SegmentRecord{uidA, -1, LinkParams{QColor(Qt::red), 3, Qt::DashLine, 0.25f}},
        SegmentRecord{-1, -2, LinkParams{QColor(Qt::darkGreen), 1, Qt::DotLine, 0.5f}},
        SegmentRecord{-2, uidB, LinkParams{QColor(QStringLiteral("#4000ff00")), 5, Qt::SolidLine, 0.8f}}};
    // The label index counts from zero, so 2 puts the label on the third and last segment.
    items->CreateLinkFromRecords(devA, devB, QStringLiteral("магистраль"), 2, &knobs, &segments);
    const QList<SegmentRecord> direct{SegmentRecord{qint64(devA->GetUID()), qint64(devC->GetUID()),
                                                    LinkParams{QColor(Qt::blue), 2, Qt::SolidLine, 0.5f}}};
    // A link without bend points still needs one segment, which runs straight from device to
    // device.
    const QList<KnobRecord> none;
    items->CreateLinkFromRecords(devA, devC, QString(), 0, &none, &direct);
    items->ShowCurrentContainer();

    // Each device stands as a placeholder on the other's map, moved away from where it first appears.
    QMap<quint64, QList<SchemePosition>> positions = kernel->GetItemPositions();
    // sw-b lives in the inner network and is placed on the outer map, and sw-a the other way
    // round. Each list is replaced whole, while entries of other items stay as they were read.
    positions[devB->GetUID()] = {SchemePosition{core->GetUID(), QPointF(333, -12.5)}};
    positions[devA->GetUID()] = {SchemePosition{branch->GetUID(), QPointF(-80, 44)}};
    kernel->SetItemPositions(positions);
    items->ShowCurrentContainer();
}

// Reads through the kernel's interfaces, not from a file, so a state before saving can be compared
// with one after loading. Passwords appear in plain text among the lines, which makes a lost
// secret visible as a difference.
QStringList ConfigProgram::Describe() const
{
    IKernel* kernel = Kernel();
    IItemsContainer* items = kernel->GetItemsContainer();
    QStringList lines;
    DescribeItems(items->GetRootItem(), &lines);
    lines << QStringLiteral("next|") + QString::number(items->GetNextUID());

    QList<ILink*> links;
    items->GetAllLinks(&links);
    QStringList linkLines;
    for (const ILink* link : std::as_const(links)) {
        qint64 a = 0;
        qint64 b = 0;
        link->GetEndUIDs(&a, &b);
        // A red dashed segment of width 3 from UID 3 to the first bend point, labelled at 0.25,
        // ends up as "3>-1 #ffff0000 3 2 0.25". Colours are written with their alpha, or #4000ff00
        // would look like opaque green.
        QStringList parts{QStringLiteral("link"), QString::number(a), QString::number(b), link->GetName(),
                          QString::number(link->GetLabelSegmentIndex())};
        QList<KnobRecord> knobs;
        link->GetKnobRecords(&knobs);
        for (const KnobRecord& knob : knobs)
            parts << QString::number(knob.id) + Point(knob.position);
        QList<SegmentRecord> segments;
        link->GetSegmentRecords(&segments);
        for (const SegmentRecord& s : segments)
            parts << QStringLiteral("%1>%2 %3 %4 %5 %6")
                         .arg(s.endA)
                         .arg(s.endB)
                         .arg(s.params.colour.name(QColor::HexArgb))
                         .arg(s.params.width)
                         .arg(s.params.style)
                         .arg(double(s.params.labelPosition));
        linkLines << Join(parts);
    }
    // Sorted so that the order in which the container hands out its links does not count as a
    // difference.
    linkLines.sort();
    lines << linkLines;

    const QMap<quint64, QList<SchemePosition>> positions = kernel->GetItemPositions();
    // QMap iterates in key order, so these lines need no sorting.
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        QStringList parts{QStringLiteral("placeholder"), QString::number(it.key())};
        for (const SchemePosition& position : it.value())
            parts << QString::number(position.schemeUID) + Point(position.position);
        lines << Join(parts);
    }
    for (int priority = 0; priority <= 6; ++priority) {
        const EventPriorityProperties p = kernel->GetPriorityProperties(priority);
        lines << Join({QStringLiteral("priority"), QString::number(priority), QString::number(p.markerShape),
                       p.itemColour.name(QColor::HexArgb), p.logLineColour.name(QColor::HexArgb)});
    }
    const QMap<QString, MailingParams> groups = kernel->GetMailingGroups();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        lines << Join({QStringLiteral("mail"), it.key(), it.value().serverAddress, QString::number(it.value().port),
                       QString::number(it.value().useLoginAndPassword), it.value().login, it.value().password,
                       it.value().fromAddress, it.value().toAddress});
    // Event types may be absent, in which case no "type" lines are written.
    if (const IEventTypes* types = kernel->GetEventTypes()) {
        for (const QString& name : types->GetEventTypeNames()) {
            EventTypeProperties t{QString(), QString()};
            types->GetEventTypeProperties(name, &t);
            lines << Join({QStringLiteral("type"),
                           t.identifier,
                           t.numericOid,
                           QString::number(t.priority),
                           QString::number(t.loggingPolicy),
                           QString::number(t.userRules.addMode),
                           QString::number(t.userRules.confirmEarlier),
                           QString::number(t.userRules.confirmTypes),
                           QString::number(t.userRules.sameSourceOnly),
                           t.messageTemplate,
                           t.identifiersToConfirm.join(u','),
                           QString::number(t.beep),
                           QString::number(t.runCommandLine),
                           t.commandLine,
                           QString::number(t.playSound),
                           t.soundFile,
                           QString::number(t.sendMail),
                           t.mailingGroup,
                           QString::number(t.reserved1),
                           QString::number(t.reserved2)});
        }
    }
    ISNMPcHubnames* hubnames = kernel->GetSNMPcHubnames();
    lines << QStringLiteral("hubfolder|") + hubnames->GetFolder();
    for (int row = 0; row < hubnames->GetCount(); ++row)
        lines << Join({QStringLiteral("hub"), hubnames->GetId(row), hubnames->GetBitFile(row)});
    ISMIData* mib = kernel->GetSMIData();
    lines << QStringLiteral("mibfolders|") + mib->GetUserFolders().join(u',');
    lines << QStringLiteral("mibfiles|") + mib->GetUserFiles().join(u',');
    return lines;
}
