#pragma once

#include "CViewBinding.h"
#include "CViewPrintItem.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class CViewDocument;
class CViewGroup;
class QPainter;

// A hub, slot or port definition: its menus, print texts, variable bindings and groups.
// Owns its print entries, bindings and groups.
class CDef
{
public:
    // The parent group is the group whose definition it is; none for the hub.
    CDef(CViewDocument* document, CViewGroup* parentGroup);
    ~CDef();
    CDef(const CDef&) = delete;
    CDef& operator=(const CDef&) = delete;

    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    // Captions of menu definitions chosen by MENUS, in the menu definitions' order.
    const QStringList& MenuNames() const { return m_menuNames; }
    void AddMenuName(const QString& caption) { m_menuNames.append(caption); }

    const QList<CViewPrintItem>& PrintEntries() const { return m_printEntries; }
    void AddPrintEntry(int x, int y, const QString& text);

    const QMap<QString, CViewBinding>& Bindings() const { return m_bindings; }
    // A name already bound keeps its binding. A raw value in double quotes binds the
    // variable reference inside them; any other binds the literal inside its delimiters.
    void BindVariable(const QString& name, const QString& rawValue);
    bool Binds(const QString& name) const { return m_bindings.contains(name); }
    // The polled value of an expression binding, or the literal; empty for an unbound name.
    QString BindingValue(const QString& name) const;

    // In file order; takes the group.
    const QList<CViewGroup*>& Groups() const { return m_groups; }
    void AddGroup(CViewGroup* group) { m_groups.append(group); }

    // Registers the variables of its expression bindings, in name order, and those of every
    // definition that a response of its groups names.
    void DefineVariables();
    // Places the elements of its groups from the running numbers and origin; false when the
    // document's bound on placements is exhausted.
    bool Layout(int slot, int port, int x0, int y0);
    // Draws its print texts and groups from the origin.
    void Paint(int slot, int port, QPainter* painter, int x0, int y0);

    CViewGroup* ParentGroup() const { return m_parentGroup; }
    // The owner of the parent group; none for the hub.
    CDef* ParentDefinition() const;
    CViewDocument* Document() const { return m_document; }

private:
    QString m_name;
    QStringList m_menuNames;
    QList<CViewPrintItem> m_printEntries;
    QMap<QString, CViewBinding> m_bindings;
    QList<CViewGroup*> m_groups;
    CViewGroup* m_parentGroup;
    CViewDocument* m_document;
};
