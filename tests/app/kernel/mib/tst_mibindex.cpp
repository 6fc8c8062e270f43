// The MIB database's own index against libsmi: the same answers for every node of a
// loaded set, and never libsmi's own search by OID, which reads a parser record left on
// the stack of the finished smiInit call. libsmi's error messages are the handler's to
// free: under ASan a second free or a use after it stops the test.
#include "COidTreeModel.h"
#include "CSMIData.h"
#include "FakeKernel.h"
#include "MibFixture.h"
#include "MibNodeInfo.h"
#include "ModalBoxAnswerer.h"
#include "SmiWrapper.h"

#include <QtTest>

#include <dlfcn.h>

#include <atomic>
#include <cctype>
#include <cstdlib>

using namespace MibFixture;

namespace {

// libsmi's searches by OID made in this process while counted.
std::atomic<int> g_searches = 0;
std::atomic<bool> g_counting = false;

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// The program's calls into libsmi come here first (the executable's symbols win), and
// go on to libsmi.
extern "C" SmiNode* smiGetNodeByOID(unsigned int oidlen, SmiSubid oid[])
{
    static const auto next = Next<SmiNode* (*)(unsigned int, SmiSubid*)>("smiGetNodeByOID");
    if (g_counting)
        ++g_searches;
    return next(oidlen, oid);
}

extern "C" SmiNode* smiGetNode(SmiModule* module, const char* node)
{
    static const auto next = Next<SmiNode* (*)(SmiModule*, const char*)>("smiGetNode");
    if (g_counting && node && std::isdigit(static_cast<unsigned char>(node[0])))
        ++g_searches;
    return next(module, node);
}

class TestMibIndex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void noSearchByOid();
    void nodesMatchLibsmi();
    void namesMatchLibsmi();
    void messagesOwnedByTheHandler();

private:
    QStringList TreeOids();

    CSMIData* m_mib = nullptr;
};

void TestMibIndex::initTestCase()
{
    m_mib = new CSMIData;
    m_mib->SetSearchPaths(SearchPaths());
    g_counting = true;
    // The fixture set, and modules that name OIDs other modules reach first.
    const QString load = FixtureFolder() + QStringLiteral("/load");
    m_mib->LoadModules({}, Files()
                               + QStringList{load + QStringLiteral("/QUAXEL-UNNAMED-TC-MIB.mib"),
                                             load + QStringLiteral("/QUAXEL-NAMED-MIB.mib")});
}

void TestMibIndex::cleanupTestCase()
{
    delete m_mib;
}

QStringList TestMibIndex::TreeOids()
{
    // Every node below the MIB tree's root, as the tree model asks for them.
    QStringList oids;
    QStringList pending{QStringLiteral("1.3.6.1")};
    while (!pending.isEmpty()) {
        QList<MibTreeChild> children;
        m_mib->GetChildren(pending.takeLast(), &children);
        for (const MibTreeChild& child : std::as_const(children)) {
            oids.append(child.oid);
            pending.append(child.oid);
        }
    }
    return oids;
}

void TestMibIndex::noSearchByOid()
{
    // The load above, the tree, its labels and every kind of look-up.
    FakeKernel kernel;
    kernel.smiData = m_mib;
    const COidTreeModel model(&kernel, QStringLiteral("1.3.6.1"), nullptr);
    QVERIFY(model.GetNodeCount() > 100);
    for (const QString& oid : TreeOids()) {
        MibNodeInfo info;
        m_mib->GetNodeInfo(oid + QStringLiteral(".0"), &info);
        m_mib->RenderName(oid + QStringLiteral(".5"), true);
        m_mib->GetFirstChildOid(oid);
        m_mib->GetNextSiblingOid(oid);
        m_mib->GetValueKind(oid);
        m_mib->ResolveOid(info.name, QStringLiteral("IF-MIB"));
        m_mib->GetNumericOid(info.name + QStringLiteral(".1"));
    }
    QCOMPARE(g_searches.load(), 0);
}

void TestMibIndex::nodesMatchLibsmi()
{
    g_counting = false;
    const QStringList oids = TreeOids();
    QVERIFY(oids.size() > 100);
    int compared = 0;
    for (const QString& oid : oids) {
        const QByteArray text = oid.toLatin1();
        SmiNode* expected = smiGetNode(nullptr, text.constData());
        MibNodeInfo info;
        m_mib->GetNodeInfo(oid, &info);
        QVERIFY2(expected, text.constData());
        // Where libsmi first gives a definition without a name, the database names the
        // node when a definition of another module does (see below).
        if (!expected->name || !expected->name[0])
            continue;
        QCOMPARE(info.name, QString::fromLatin1(expected->name));
        SmiModule* module = smiGetNodeModule(expected);
        QCOMPARE(m_mib->RenderName(oid + QStringLiteral(".999999"), true),
                 QStringLiteral("%1::%2.999999").arg(QString::fromLatin1(module->name), info.name));
        QCOMPARE(m_mib->IsWritable(oid), expected->access == SMI_ACCESS_READ_WRITE);
        SmiNode* child = smiGetFirstChildNode(expected);
        QCOMPARE(m_mib->GetFirstChildOid(oid).isEmpty(), child == nullptr);
        ++compared;
    }
    QVERIFY(compared > 100);
    MibNodeInfo info;
    m_mib->GetNodeInfo(QStringLiteral("1.3.6.1.4.1.99993.1"), &info);
    QCOMPARE(info.name, QStringLiteral("quaxelNamedNode"));
}

void TestMibIndex::namesMatchLibsmi()
{
    g_counting = false;
    int compared = 0;
    for (const QString& oid : TreeOids()) {
        MibNodeInfo info;
        m_mib->GetNodeInfo(oid, &info);
        if (info.name.isEmpty())
            continue;
        SmiNode* expected = smiGetNode(nullptr, info.name.toLatin1().constData());
        QVERIFY2(expected, qPrintable(info.name));
        QStringList subids;
        for (unsigned int i = 0; i < expected->oidlen; ++i)
            subids.append(QString::number(expected->oid[i]));
        QCOMPARE(m_mib->ResolveOid(info.name, QString()), subids.join(u'.'));
        QCOMPARE(m_mib->GetNumericOid(info.name + QStringLiteral(".3")), subids.join(u'.'));
        ++compared;
    }
    QVERIFY(compared > 100);
    // A name given with its module, where another module's definition of the OID is found first.
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("quaxelNamedNode"), QStringLiteral("QUAXEL-NAMED-MIB")),
             QStringLiteral("1.3.6.1.4.1.99993.1"));
}

void TestMibIndex::messagesOwnedByTheHandler()
{
    // A file full of errors: each message is taken into the file's status and freed.
    const QString broken = TestPaths::Scratch() + QStringLiteral("/QUAXEL-NOISY-MIB");
    QByteArray text = "QUAXEL-NOISY-MIB DEFINITIONS ::= BEGIN\nIMPORTS enterprises FROM SNMPv2-SMI\n";
    for (int i = 0; i < 200; ++i)
        text += "    missing" + QByteArray::number(i) + " FROM QUAXEL-ABSENT" + QByteArray::number(i) + "-MIB\n";
    text += ";\nnoisy OBJECT IDENTIFIER ::= { enterprises 99970 }\nEND\n";
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    CSMIData mib;
    mib.SetSearchPaths(SearchPaths());
    QVERIFY(mib.LoadModules({}, {broken}));
    const MibFileStatus status = mib.GetFileStatuses().value(0);
    QCOMPARE(status.state, MibFileStatus::LoadedWithErrors);
    QVERIFY2(status.detail.contains(QStringLiteral("QUAXEL-ABSENT0-MIB")), qPrintable(status.detail));
}

QTEST_MAIN(TestMibIndex)
#include "tst_mibindex.moc"
