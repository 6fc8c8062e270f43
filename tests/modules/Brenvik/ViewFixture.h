#pragma once

#include "CSMIData.h"
#include "CSNMPcHubnames.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "ModalBoxAnswerer.h"
#include "ScriptedSnmp.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class CPluginObject;
class CViewDocument;
class SNMPcWindow;

// A kernel that records what the device view asks of the device SNMP module.
class RecordingKernel : public FakeKernel
{
    Q_OBJECT
public:
    struct OidAction
    {
        quint64 uid = 0;
        QStringList oids;
        bool table = false;
        int refreshSeconds = 0;
    };

    void RunOidAction(quint64 apparatUID, QStringList oids, bool tableModel, int refreshSeconds) override;

    QList<OidAction> oidActions;
};

// The device view as the program runs it, around a test: a kernel with the real MIB
// database and hub-names table, a registry holding one device, an SNMP service answering
// from a worker thread, a main window, and a program folder of the test's own whose hubview
// folder the test writes. The module (with its window) is made afresh for each test.
class ViewFixture
{
public:
    static constexpr quint64 Device = 42;

    // The least slot group a file must have: one slot of one port, showing nothing.
    static QString MinimalSlotGroup();

    ViewFixture();
    ~ViewFixture();

    // A new module and window for a user of the role; the device is back as it was, selected,
    // with no stored values; no answers, calls or boxes are left.
    void Reset(int role = 2);
    SNMPcWindow* Window() const;
    CViewDocument* Document() const;

    // The program folder (QUAXEL_PROGRAM_DIR) and its hubview folder.
    QString Program() const { return m_program; }
    QString Hubview() const;
    // Writes hubnames.txt (CP1251) and has the table read it again.
    void WriteHubnames(const QString& text);
    // Writes a file of the hubview folder (CP1251); its path.
    QString WriteDefinition(const QString& name, const QString& text);
    // A BMP file of the hubview folder in one colour.
    bool WriteBitmap(const QString& name, QSize size, QColor colour);
    // Opens the hubview file in the window for the device, as the search does.
    void Open(const QString& name);
    // The results the worker thread emitted so far are delivered to the window.
    void Deliver();

    QWidget mainWindow;
    FakeItemsContainer items;
    CSMIData smi;
    std::unique_ptr<CSNMPcHubnames> hubnames;
    ScriptedSnmp snmp;
    RecordingKernel kernel;
    ModalBoxAnswerer boxes;
    std::unique_ptr<CPluginObject> module;

private:
    QString m_program;
};
