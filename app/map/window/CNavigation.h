#pragma once

#include <QAction>
#include <QList>
#include <QObject>

class CItemsContainer;
class IKernel;

// The back and forward history of the maps shown, like a browser's. UID 0 (the root map
// shown at start) is never recorded. Back is enabled exactly while there is somewhere to
// go back to, Forward likewise.
class CNavigation : public QObject
{
    Q_OBJECT

public:
    CNavigation();

    // Pictures and texts of the two actions from the kernel; items shows the maps.
    void SetupActions(IKernel* kernel, CItemsContainer* items);
    QAction* GetBackAction();
    QAction* GetForwardAction();

    // A container was shown (not by Back or Forward).
    void Push(quint64 uid);
    // Drops every UID that names no item any more.
    void Purge();
    // Forgets everything: a new map is shown from its root.
    void Clear();

    QList<quint64> GetBackList() const { return m_back; }
    QList<quint64> GetForwardList() const { return m_forward; }
    quint64 GetCurrent() const { return m_current; }

public slots:
    void GoBack();
    void GoForward();

private:
    void Show(quint64 uid);
    void UpdateActions();

    QList<quint64> m_back;
    QList<quint64> m_forward;
    QAction m_backAction;
    QAction m_forwardAction;
    quint64 m_current = 0;
    CItemsContainer* m_items = nullptr;
};
