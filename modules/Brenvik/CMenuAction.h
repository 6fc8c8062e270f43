#pragma once

#include <QAction>

struct Popup;

// A command entry of a menu definition in a menu of the view.
class CMenuAction : public QAction
{
    Q_OBJECT

public:
    CMenuAction(const QString& text, QObject* parent, Popup* entry);

    Popup* Entry() const { return m_entry; }
    // The window detaches its menus' actions before their document goes.
    void SetEntry(Popup* entry) { m_entry = entry; }

public slots:
    void ExecAction();

private:
    Popup* m_entry;
};
