/*
 * Builds the surroundings of a device view and renews them between tests. The constructor empties
 * the program folder and wires the kernel to the shared parts; Reset then makes the module, which
 * must exist before Window, Document or Open is used. Results travel from the worker thread
 * through the event queue, so a test calls Deliver before it looks at them.
 */
#include "ViewFixture.h"

#include "BrenvikHost.h"
#include "CPluginObject.h"
#include "MibFixture.h"
#include "SNMPcWindow.h"
#include "TestPaths.h"
#include "Text8Bit.h"

#include <QCoreApplication>
#include <QDir>

void RecordingKernel::RunOidAction(quint64 apparatUID, QStringList oids, bool tableModel, int refreshSeconds)
{
    // The arguments are also kept as parameters 0 to 3, in the order of the signature.
    SetParameter(0, QVariant::fromValue(apparatUID));
    SetParameter(1, oids);
    SetParameter(2, tableModel);
    SetParameter(3, refreshSeconds);
    oidActions.append({apparatUID, oids, tableModel, refreshSeconds});
}

QString ViewFixture::MinimalSlotGroup()
{
    return QStringLiteral("SLOTGROUP {\n"
                          "  SLOTPOS { 1 AT 0 0 }\n"
                          "  SLOTTYPE 'card' { DEFAULT USES SLOTDEF \"card\" }\n"
                          "  SLOTDEF \"card\" { PORTGROUP { PORTPOS { 1 AT 0 0 } PORTTYPE 'p' "
                          "{ DEFAULT USES PORTDEF \"p\" } PORTDEF \"p\" { } } }\n"
                          "}\n");
}

ViewFixture::ViewFixture()
    : snmp(&items)
    , m_program(TestPaths::Scratch() + QStringLiteral("/program"))
{
    QDir(m_program).removeRecursively();
    QDir().mkpath(Hubview());
    qputenv("QUAXEL_PROGRAM_DIR", m_program.toLocal8Bit());
    MibFixture::Load(&smi);
    hubnames = std::make_unique<CSNMPcHubnames>();
    mainWindow.setGeometry(100, 80, 800, 600);
    kernel.mainWindow = &mainWindow;
    kernel.itemsContainer = &items;
    kernel.smiData = &smi;
    kernel.snmp = &snmp;
    kernel.hubnames = hubnames.get();
}

ViewFixture::~ViewFixture()
{
    // The module goes first, so its window is gone when the last worker jobs emit; the flush lets
    // them finish while the items still exist.
    module.reset();
    snmp.Flush();
}

void ViewFixture::Reset(int role)
{
    // The old window goes first, then its leftover jobs and events are run off. Otherwise a late
    // job could store a value into the fresh device or add to the new test's records.
    module.reset();
    snmp.Flush();
    QCoreApplication::processEvents();
    kernel.userRole = role;
    kernel.oidActions.clear();
    // Removing the device before setting it again drops the values stored in it.
    items.RemoveDevice(Device);
    items.SetItem(Device, QStringLiteral("agent"), QHostAddress(QStringLiteral("127.0.0.1")));
    items.selected = {Device};
    snmp.ClearAnswers();
    snmp.SetWriteResult(0);
    snmp.startResult = true;
    snmp.ClearCalls();
    boxes.Clear();
    boxes.ClearAnswers();
    // Made last, so that the module starts with the role, device and selection set above.
    module = std::make_unique<CPluginObject>(&kernel);
}

SNMPcWindow* ViewFixture::Window() const
{
    return module->Window();
}

CViewDocument* ViewFixture::Document() const
{
    return Window()->Document();
}

QString ViewFixture::Hubview() const
{
    return m_program + QStringLiteral("/hubview");
}

void ViewFixture::WriteHubnames(const QString& text)
{
    BrenvikHost::WriteFile(Hubview() + QStringLiteral("/hubnames.txt"), Text8Bit::Encode(text));
    hubnames->Load();
}

QString ViewFixture::WriteDefinition(const QString& name, const QString& text)
{
    const QString path = Hubview() + u'/' + name;
    BrenvikHost::WriteFile(path, Text8Bit::Encode(text));
    return path;
}

bool ViewFixture::WriteBitmap(const QString& name, QSize size, QColor colour)
{
    return BrenvikHost::WriteBitmap(Hubview() + u'/' + name, size, colour);
}

void ViewFixture::Open(const QString& name)
{
    Window()->SetDevice(Device);
    Window()->actionOpenPlugin(Hubview() + u'/' + name);
}

void ViewFixture::Deliver()
{
    // The flush puts the worker's signals into this thread's event queue; the event loop then
    // hands them to their receivers. The other way round they would still be waiting.
    snmp.Flush();
    QCoreApplication::processEvents();
}
