// Modules call the interfaces through their virtual tables, so the order in which each
// interface declares its operations is part of the module interface: a module built
// against an older header must still reach the same operation in the same slot. What is
// added later goes after the fixed operations.
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The fixed operations of each interface, in their binding order.
const QMap<QString, QStringList>& FixedOrder()
{
    // Keys are class names as the headers spell them; a list's index is the zero-based slot number
    // that a failure message prints. In ISNMP, for example, StartAsyncRead is slot 0 and
    // CancelAllRequests slot 5. The lists are compared as prefixes, so a new operation may be
    // appended at the end of its list, while moving, renaming or inserting one earlier changes
    // what the test demands of the header.
    static const QMap<QString, QStringList> order{
        {QStringLiteral("CBaseAction"), {QStringLiteral("OnContextChanged"), QStringLiteral("IsEnabledForRole")}},
        {QStringLiteral("IEventTypes"),
         {QStringLiteral("GetEventTypeProperties"), QStringLiteral("SetEventTypeProperties"),
          QStringLiteral("GetEventTypeNames"), QStringLiteral("GetPriorityName"),
          QStringLiteral("GetDefaultLoggingRules"), QStringLiteral("DropMissingMailingGroups")}},
        {QStringLiteral("IItem"),
         {QStringLiteral("GetParams"),
          QStringLiteral("GetName"),
          QStringLiteral("IsContainer"),
          QStringLiteral("GetPictureItem"),
          QStringLiteral("GetMapFile"),
          QStringLiteral("GetScale"),
          QStringLiteral("SetScale"),
          QStringLiteral("HasAddress"),
          QStringLiteral("GetAddress"),
          QStringLiteral("GetTelnetPort"),
          QStringLiteral("GetSshPort"),
          QStringLiteral("GetCatchTraps"),
          QStringLiteral("HasUnconfirmedEvents"),
          QStringLiteral("ChangeUnconfirmedEvents"),
          QStringLiteral("GetChild"),
          QStringLiteral("GetParent"),
          QStringLiteral("GetRow"),
          QStringLiteral("IndexOfChild"),
          QStringLiteral("GetChildCount"),
          QStringLiteral("SetParent"),
          QStringLiteral("ShowOnScene"),
          QStringLiteral("GetUID"),
          QStringLiteral("GetLinks"),
          QStringLiteral("AddLink"),
          QStringLiteral("RemoveLink"),
          QStringLiteral("GetOIDs"),
          QStringLiteral("ClearProperties"),
          QStringLiteral("SetProperty"),
          QStringLiteral("GetProperty"),
          QStringLiteral("GetProperties"),
          QStringLiteral("ShowContextMenu"),
          QStringLiteral("GetType"),
          QStringLiteral("SetType"),
          QStringLiteral("SetName"),
          QStringLiteral("GetDescription"),
          QStringLiteral("SetDescription"),
          QStringLiteral("SetContainer"),
          QStringLiteral("GetReservedValue"),
          QStringLiteral("SetReservedValue"),
          QStringLiteral("GetPicturePath"),
          QStringLiteral("SetPicturePath"),
          QStringLiteral("SetMapFile"),
          QStringLiteral("GetLabelItem"),
          QStringLiteral("SetAddress"),
          QStringLiteral("GetMAC"),
          QStringLiteral("SetMAC"),
          QStringLiteral("SetTelnetPort"),
          QStringLiteral("SetSshPort"),
          QStringLiteral("GetSNMPPort"),
          QStringLiteral("SetSNMPPort"),
          QStringLiteral("SetCatchTraps"),
          QStringLiteral("GetReadCommunity"),
          QStringLiteral("SetReadCommunity"),
          QStringLiteral("GetWriteCommunity"),
          QStringLiteral("SetWriteCommunity"),
          QStringLiteral("GetTrapCommunity"),
          QStringLiteral("SetTrapCommunity"),
          QStringLiteral("GetReadVersion"),
          QStringLiteral("SetReadVersion"),
          QStringLiteral("GetWriteVersion"),
          QStringLiteral("SetWriteVersion"),
          QStringLiteral("GetContextEngineID"),
          QStringLiteral("SetContextEngineID"),
          QStringLiteral("GetContextName"),
          QStringLiteral("SetContextName"),
          QStringLiteral("GetAuthProtocol"),
          QStringLiteral("SetAuthProtocol"),
          QStringLiteral("GetPrivProtocol"),
          QStringLiteral("SetPrivProtocol"),
          QStringLiteral("GetNoAuthSecurityName"),
          QStringLiteral("SetNoAuthSecurityName"),
          QStringLiteral("GetAuthSecurityName"),
          QStringLiteral("SetAuthSecurityName"),
          QStringLiteral("GetAuthPassword"),
          QStringLiteral("SetAuthPassword"),
          QStringLiteral("GetPrivPassword"),
          QStringLiteral("SetPrivPassword"),
          QStringLiteral("GetPollType"),
          QStringLiteral("SetPollType"),
          QStringLiteral("GetPollPeriod"),
          QStringLiteral("SetPollPeriod"),
          QStringLiteral("InsertChild"),
          QStringLiteral("RemoveChild"),
          QStringLiteral("TakeChild"),
          QStringLiteral("AddOID"),
          QStringLiteral("RemoveOID"),
          QStringLiteral("ClearOIDs")}},
        {QStringLiteral("IItemsContainer"),
         {QStringLiteral("GetRootItem"),
          QStringLiteral("GetScene"),
          QStringLiteral("CreateItem"),
          QStringLiteral("AddItemInteractive"),
          QStringLiteral("AddItem"),
          QStringLiteral("CreateLinkFromRecords"),
          QStringLiteral("CreateLink"),
          QStringLiteral("HasSelection"),
          QStringLiteral("DeleteSelected"),
          QStringLiteral("DeleteAll"),
          QStringLiteral("InitItemParams"),
          QStringLiteral("InitLinkParams"),
          QStringLiteral("EditItem"),
          QStringLiteral("EditLink"),
          QStringLiteral("DeleteLink"),
          QStringLiteral("DeleteSelectedLinks"),
          QStringLiteral("GetItemByUID"),
          QStringLiteral("GetNameByUID"),
          QStringLiteral("HasAddressByUID"),
          QStringLiteral("GetAddressByUID"),
          QStringLiteral("GetTelnetPortByUID"),
          QStringLiteral("GetSshPortByUID"),
          QStringLiteral("GetCatchTrapsByUID"),
          QStringLiteral("SetPropertyByUID"),
          QStringLiteral("GetPropertiesByUID"),
          QStringLiteral("GetItemParamsByUID"),
          QStringLiteral("GetAllLinks"),
          QStringLiteral("GetAddressedUIDs"),
          QStringLiteral("GetSelectedUIDs"),
          QStringLiteral("GetSelectedLinks"),
          QStringLiteral("GetNextUID"),
          QStringLiteral("SetNextUID"),
          QStringLiteral("GetViewCenter"),
          QStringLiteral("ClearSceneSelection"),
          QStringLiteral("SetSceneMode"),
          QStringLiteral("GetSceneBackgroundItem"),
          QStringLiteral("ShowCurrentContainer"),
          QStringLiteral("SelectByUID"),
          QStringLiteral("SetZoom"),
          QStringLiteral("UpdateItemEventCount"),
          QStringLiteral("RefreshItemColours"),
          QStringLiteral("GetTreeModel"),
          QStringLiteral("ZoomIn"),
          QStringLiteral("ZoomOut"),
          QStringLiteral("ZoomNormal")}},
        {QStringLiteral("IKernel"),
         {QStringLiteral("GetPixmap"),
          QStringLiteral("EnumPixmapNames"),
          QStringLiteral("GetMainWindow"),
          QStringLiteral("GetSettings"),
          QStringLiteral("GetItemsContainer"),
          QStringLiteral("GetSMIData"),
          QStringLiteral("GetSNMP"),
          QStringLiteral("GetEventTypes"),
          QStringLiteral("ConfirmAllApparatEvents"),
          QStringLiteral("SetWindowTitle"),
          QStringLiteral("GetUserRole"),
          QStringLiteral("GetOidTreeModel"),
          QStringLiteral("CreateOidTreeModel"),
          QStringLiteral("SetParameter"),
          QStringLiteral("GetParameter"),
          QStringLiteral("RunOidAction"),
          QStringLiteral("GetSNMPcHubnames"),
          QStringLiteral("IsModified"),
          QStringLiteral("ClearModified"),
          QStringLiteral("IsClosing"),
          QStringLiteral("RaiseEvent"),
          QStringLiteral("GetPriorityProperties"),
          QStringLiteral("SetPriorityProperties"),
          QStringLiteral("GetMailingParams"),
          QStringLiteral("SetMailingGroups"),
          QStringLiteral("GetMailingGroups"),
          QStringLiteral("GetEventTypesSnapshot"),
          QStringLiteral("ResetEventSettings"),
          QStringLiteral("GetItemPositions"),
          QStringLiteral("SetItemPositions")}},
        {QStringLiteral("ILink"),
         {QStringLiteral("GetName"), QStringLiteral("GetLabelSegmentIndex"), QStringLiteral("GetKnobRecords"),
          QStringLiteral("GetSegmentRecords"), QStringLiteral("SetSelected"), QStringLiteral("UpdateLabelPosition"),
          QStringLiteral("SelectLabelSegment"), QStringLiteral("AddToScene"), QStringLiteral("AddKnob"),
          QStringLiteral("RemoveKnob"), QStringLiteral("RemoveSegment"), QStringLiteral("GetEndUIDs"),
          QStringLiteral("SetName")}},
        {QStringLiteral("IModule"),
         {QStringLiteral("Shutdown"), QStringLiteral("GetActions"), QStringLiteral("CreatePages"),
          QStringLiteral("~IModule")}},
        {QStringLiteral("ISMIData"),
         {QStringLiteral("SetSearchPaths"),   QStringLiteral("GetSearchPaths"),    QStringLiteral("LoadModules"),
          QStringLiteral("GetUserFolders"),   QStringLiteral("GetUserFiles"),      QStringLiteral("EditMibPaths"),
          QStringLiteral("GetNodeInfo"),      QStringLiteral("GetOidLength"),      QStringLiteral("IsWritable"),
          QStringLiteral("GetFirstChildOid"), QStringLiteral("GetNextSiblingOid"), QStringLiteral("RenderName"),
          QStringLiteral("GetValueKind"),     QStringLiteral("GetRange"),          QStringLiteral("GetEnumValues"),
          QStringLiteral("GetEnumName"),      QStringLiteral("ResolveOid"),        QStringLiteral("GetNumericOid"),
          QStringLiteral("ValidateValue"),    QStringLiteral("VarbindToValue"),    QStringLiteral("ValueToVarbind")}},
        {QStringLiteral("ISNMP"),
         {QStringLiteral("StartAsyncRead"), QStringLiteral("StartAsyncReadNext"), QStringLiteral("StartAsyncWrite"),
          QStringLiteral("StopAsyncReadNext"), QStringLiteral("SetTrapListenPort"),
          QStringLiteral("CancelAllRequests")}},
        {QStringLiteral("ISNMPcHubnames"),
         {QStringLiteral("Reset"), QStringLiteral("Load"), QStringLiteral("AddEntry"), QStringLiteral("GetCount"),
          QStringLiteral("GetId"), QStringLiteral("GetBitFile"), QStringLiteral("GetFolder"),
          QStringLiteral("SetFolder"), QStringLiteral("SetModified"), QStringLiteral("InsertRow"),
          QStringLiteral("RemoveRow")}},
        {QStringLiteral("ISettings"),
         {QStringLiteral("GetEventLogFileName"), QStringLiteral("GetEventLogAutoSave"),
          QStringLiteral("GetLastConfigFileName"), QStringLiteral("SetLastConfigFileName"),
          QStringLiteral("GetLastConfigAutoLoad"), QStringLiteral("GetLastConfigAutoSave"),
          QStringLiteral("GetMIBSearchPath"), QStringLiteral("GetPreloadedMIBFiles"), QStringLiteral("GetTrapPort"),
          QStringLiteral("SetTrapPort"), QStringLiteral("GetRequestRetryCount"), QStringLiteral("SetRequestRetryCount"),
          QStringLiteral("GetRequestTimeout"), QStringLiteral("SetRequestTimeout"), QStringLiteral("EditSettings")}},
    };
    // The map lives in a function static, so every call gives the same object; callers rely on
    // this when they take cbegin and cend from separate calls.
    return order;
}

QString WithoutComments(QString text)
{
    // The option lets the dot cross line ends, which block comments over several lines need; the
    // line form excludes the newline itself, so it still stops at its own line. The lazy
    // quantifier ends at the first closing mark, where a greedy one would also remove the
    // declarations between two block comments.
    static const QRegularExpression comments(QStringLiteral(R"(//[^\n]*|/\*.*?\*/)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    return text.remove(comments);
}

// The virtual functions each class of the header declares, in declaration order.
QMap<QString, QStringList> DeclaredVirtuals(const QString& path)
{
    QFile file(path);
    // An unreadable header looks the same as one without virtual functions. For a fixed interface
    // this still shows: its declared list is then empty and the size check in
    // fixedOperationsComeFirst fails.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Comments must go before the matching: a brace in one would upset the depth count below, and
    // a commented-out virtual function would take a slot.
    const QString text = WithoutComments(QString::fromUtf8(file.readAll()));
    // An optional word between class and the name admits an export macro, and the base list is
    // skipped up to the brace. A forward declaration does not match, since its semicolon comes
    // where the brace must. Structs are not looked for.
    static const QRegularExpression classHead(QStringLiteral(R"(\bclass\s+(?:\w+\s+)?(\w+)\s*(?::[^;{]*)?\{)"));
    // The captured name is the word directly before the first parenthesis after virtual, with its
    // tilde for a destructor. The lazy part matters: for "virtual int First(" it lets the capture
    // start at F, whereas a greedy one would leave only the last letter, t. An override written
    // without the word virtual is not listed.
    static const QRegularExpression declaration(QStringLiteral(R"(\bvirtual\b[^;{(]*?(~?\w+)\s*\()"));
    QMap<QString, QStringList> declared;
    auto head = classHead.globalMatch(text);
    while (head.hasNext()) {
        const QRegularExpressionMatch match = head.next();
        // The class body ends where its braces balance.
        int depth = 1;
        // The match already includes the opening brace, so the scan starts just past it at depth
        // 1. A nested "struct Inner { int x; };" raises the depth to 2 and back to 1, and the scan
        // goes on; the class's own closing brace brings 0. Text that ends too early stops the loop
        // at its size.
        qsizetype end = match.capturedEnd();
        while (end < text.size() && depth > 0) {
            if (text[end] == QLatin1Char('{'))
                ++depth;
            else if (text[end] == QLatin1Char('}'))
                --depth;
            ++end;
        }
        QStringList names;
        // Only the body is searched, so functions of a class further down the header are not
        // credited to this one. Matches come in text order, which is the declaration order the
        // fixed lists are held against.
        auto found = declaration.globalMatch(text.mid(match.capturedEnd(), end - match.capturedEnd()));
        while (found.hasNext())
            names.append(found.next().captured(1));
        // A class without virtual functions has no slots to fix. Leaving it out spares helper
        // classes, and scoped enums that the class pattern also picks up, from needing an entry in
        // FixedOrder.
        if (!names.isEmpty())
            declared.insert(match.captured(1), names);
    }
    return declared;
}

// Joins the results of all headers directly in the interfaces folder; subfolders are not entered.
// Should two headers declare a class of the same name, the one later in name order replaces the
// earlier. Nothing is cached, so each call reads the headers anew.
QMap<QString, QStringList> AllDeclaredVirtuals()
{
    const QDir folder(TestPaths::SourceDir() + QStringLiteral("/interfaces"));
    // Stays empty when the folder is missing or holds no headers, which everyInterfaceIsChecked
    // turns into a failure.
    QMap<QString, QStringList> all;
    for (const QString& name : folder.entryList({QStringLiteral("*.h")}, QDir::Files, QDir::Name))
        all.insert(DeclaredVirtuals(folder.filePath(name)));
    return all;
}

} // namespace

// The two main checks cover both directions: each fixed operation must be found in the headers at
// its place, and each class found with virtual functions must have a fixed order. The last test
// tries the header reader itself on a small sample, because the others are worth no more than what
// it extracts. Qt Test runs the private slots as tests and takes rows from the slot of the same
// name ending in _data.
class TestInterfaceOrder : public QObject
{
    Q_OBJECT
private slots:
    void fixedOperationsComeFirst_data();
    void fixedOperationsComeFirst();
    void everyInterfaceIsChecked();
    void readerSeesTheDeclarationOrder();
};

void TestInterfaceOrder::fixedOperationsComeFirst_data()
{
    QTest::addColumn<QString>("interfaceName");
    QTest::addColumn<QStringList>("fixed");
    for (auto it = FixedOrder().cbegin(); it != FixedOrder().cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
}

// Reads only the header text; no interface is called. Operations declared beyond the fixed ones
// pass. For CBaseAction, a third function after IsEnabledForRole is accepted, while one put
// between the two makes slot 1 differ and fails the row.
void TestInterfaceOrder::fixedOperationsComeFirst()
{
    QFETCH(QString, interfaceName);
    QFETCH(QStringList, fixed);
    const QStringList declared = AllDeclaredVirtuals().value(interfaceName);
    // Must stand before the loop: it guarantees that declared[i] exists for every fixed index.
    QVERIFY2(declared.size() >= fixed.size(),
             qPrintable(QStringLiteral("declared: %1").arg(declared.join(QLatin1Char(' ')))));
    for (qsizetype i = 0; i < fixed.size(); ++i)
        QVERIFY2(declared[i] == fixed[i],
                 qPrintable(QStringLiteral("slot %1: expected %2, declared %3").arg(i).arg(fixed[i], declared[i])));
}

// The reverse of fixedOperationsComeFirst, which goes by the table and so would never notice a
// class that is absent from it.
void TestInterfaceOrder::everyInterfaceIsChecked()
{
    // A new interface needs its fixed order above before modules may rely on it.
    const QMap<QString, QStringList> declared = AllDeclaredVirtuals();
    // With nothing read, the loop below would pass without checking anything.
    QVERIFY(!declared.isEmpty());
    for (auto it = declared.cbegin(); it != declared.cend(); ++it)
        QVERIFY2(FixedOrder().contains(it.key()), qPrintable(it.key()));
}

// Feeds DeclaredVirtuals a header written to the scratch folder and compares the names it
// extracts, their order and the class each belongs to.
void TestInterfaceOrder::readerSeesTheDeclarationOrder()
{
    const QString path = TestPaths::Scratch() + QStringLiteral("/ISample.h");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each part of the sample tries one rule of the reader: both comment forms must vanish, commas
    // and nested angle brackets in a return type must not be taken for the name, a plain function
    // must be left out, the braces of Inner must not end the class, and the destructor keeps its
    // tilde. Second stands after Inner, so it is lost if the depth count fails.
    file.write("class ISample : public QObject, public Other\n{\n"
               "public:\n    // virtual void Commented() = 0;\n"
               "    virtual QMap<QString, QList<int>> *First(int a) = 0;\n"
               "    /* virtual void Blocked(); */\n"
               "    void NotVirtual();\n"
               "    struct Inner { int x; };\n"
               "    virtual const QString &Second() const = 0;\n"
               "    virtual ~ISample() = default;\n};\n"
               "class Later\n{\n    virtual void Third();\n};\n");
    // The write is buffered, so the file must be closed before DeclaredVirtuals opens the same
    // path.
    file.close();
    const QMap<QString, QStringList> declared = DeclaredVirtuals(path);
    QCOMPARE(declared.value(QStringLiteral("ISample")),
             (QStringList{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("~ISample")}));
    QCOMPARE(declared.value(QStringLiteral("Later")), QStringList{QStringLiteral("Third")});
}

QTEST_GUILESS_MAIN(TestInterfaceOrder)
#include "tst_interfaceorder.moc"
