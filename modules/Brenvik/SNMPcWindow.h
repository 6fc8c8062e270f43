#pragma once

#include "HubnamesMatch.h"
#include "IViewHost.h"
#include "ui_SNMPcWindow.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QString>
#include <QVariant>

#include <atomic>

class CChassisGraphicsItem;
class CViewDocument;
class CViewVariable;
class IKernel;
class QGraphicsRectItem;
class QEventLoop;
class QGraphicsScene;
class QTimer;

// The live view of one device: finds the device's definition file through the hub-names
// table, shows its chassis, polls its variables, redraws and runs the file's commands.
// One window per module, reused for every device. It keeps the device's UID only: the
// device is read through the items container's by-UID calls, and the view closes when the
// device leaves the map.
class SNMPcWindow : public QMainWindow, public Ui_SNMPcWindow, public IViewHost
{
    Q_OBJECT

public:
    SNMPcWindow(IKernel* kernel, QWidget* parent);
    ~SNMPcWindow() override;

    // Resets the view for the device (0: none): timers stopped, chassis, selection frame,
    // menus and document discarded, a fresh document made.
    void SetDevice(quint64 uid);
    quint64 DeviceUID() const { return m_deviceUID; }
    CViewDocument* Document() const { return m_document; }
    // Finds the device's definition file through the hub-names table and opens it; false
    // when the view was reset (closed, or its device left the map) while it searched.
    bool FindDefinitionFile();
    // While true, a new start of the view is ignored.
    bool IsSearching() const { return m_searching; }
    // Reads one variable reference of the device at once, waiting for the answer up to 5
    // seconds: true when the device then holds a value for its OID. False, without touching
    // the new state, when the view was reset while it waited.
    bool ReadNow(const QString& reference);

    IKernel* GetKernel() override { return m_kernel; }
    quint64 GetDeviceUID() override { return m_deviceUID; }
    QWidget* GetWindow() override { return this; }
    void SetTitle(const QString& title) override;
    void ShowSwitchedMenus(const QStringList& captions) override;
    void AskStopPolling(bool exclusive) override;
    void ExecuteLater(Popup* command) override;
    quint64 Generation() override { return m_generation; }
    bool IsCurrent(quint64 generation) override;

public slots:
    void slotClose();
    void slotSnmpPoll();
    void slotRefresh();
    void slotSelectionFlash();
    void actionOpenPlugin(QString filepath);
    void actionOpenPlugin();
    void slotReadComplete(quint64 ApparatUID, int Result);
    void slotWriteComplete(quint64 ApparatUID, int Result);
    void slotTrap(quint64 ApparatUID, QString oid);
    void slotAbout();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool DeviceExists() const;
    // Closes the view when its device has left the map; false then.
    bool CheckDevice();
    QVariant DeviceProperty(const QString& oid) const;
    QList<HubnameEntry> HubnameRows() const;
    // ReadNow, then the value it read with its rendered name.
    bool ReadValue(const QString& reference, HubnamesMatch::Value* value);
    // The file of the hub-names folder, its name matched ignoring case when it is not found
    // as written.
    QString DefinitionPath(const QString& file) const;
    void InstallMenus();
    // The document's menus go with their actions; the actions forget their entries first.
    void DiscardMenus();
    void RemoveSelectionItem();
    void CentreOnParent();
    int PollIntervalMs() const;
    int RefreshIntervalMs() const;

    IKernel* m_kernel;
    quint64 m_deviceUID = 0;
    CViewDocument* m_document = nullptr;
    QGraphicsScene* m_scene = nullptr;
    CChassisGraphicsItem* m_chassisItem = nullptr;
    QGraphicsRectItem* m_selectionItem = nullptr;
    QList<QAction*> m_fixedMenuActions;
    QMap<QString, QList<QAction*>> m_switchedMenuActions;
    QTimer* m_pollTimer = nullptr;
    QTimer* m_refreshTimer = nullptr;
    QTimer* m_flashTimer = nullptr;
    // Set from the start of a search until a file is opened: read results then go to the
    // synchronous read.
    bool m_searchFlag = false;
    CViewVariable* m_syncVariable = nullptr;
    std::atomic<int> m_syncResult = 0;
    // The loop in which ReadNow waits for its answer, while it waits.
    QEventLoop* m_syncWait = nullptr;
    bool m_searching = false;
    // A parse has run into the document: opening another file resets the view first.
    bool m_documentUsed = false;
    // The question about a device that does not answer is open.
    bool m_questionOpen = false;
    quint64 m_generation = 0;
};
