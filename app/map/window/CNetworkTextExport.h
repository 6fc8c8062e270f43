#pragma once

#include <QCoreApplication>
#include <QString>

class IItem;
class IItemsContainer;
class QWidget;

// The network as indented text: every item with its name, description,
// address and links, nested items four blanks further in. The texts are the
// main window's and are translated in its context.
class CNetworkTextExport
{
    Q_DECLARE_TR_FUNCTIONS(CMainWindow)

public:
    explicit CNetworkTextExport(IItemsContainer* items);

    // The title line, then every item below the root; lines end with "\n".
    QString Text() const;
    // Appends the blocks of parent's children (and theirs, depth first).
    void ExportItemsText(IItem* parent, QString* out, int indent) const;
    // Writes Text() with CR LF line ends in the local 8-bit encoding. The file
    // is replaced only when every byte is written; otherwise *error says why.
    bool WriteFile(const QString& path, QString* error) const;
    // The command: asks for the file, writes it and reports the outcome.
    void Run(QWidget* parent) const;

private:
    IItemsContainer* m_items;
};
