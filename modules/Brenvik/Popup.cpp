/*
 * Turns the tree of menu entries into Qt menus and runs the command behind an entry. BuildMenus
 * makes the top menus and FillMenu descends through the popups, hanging an action on each command.
 * Execute fills slot, port and variables into the command's text, resolves it to OIDs through the
 * document, and hands the work to the kernel or the SNMP service. Commands that need a role check
 * it just before they act.
 */
#include "Popup.h"

#include "CMenuAction.h"
#include "CViewAppInfo.h"
#include "CViewDocument.h"
#include "CViewElement.h"
#include "IKernel.h"
#include "ISMIData.h"
#include "ISNMP.h"
#include "IViewHost.h"
#include "PlainMessageBox.h"
#include "SubstitutePortSlot.h"
#include "UserRole.h"

#include <QMap>
#include <QMenu>
#include <QVariant>

namespace {

// The window outlives a logout: a command that changes the device or opens the device SNMP
// dialog asks for the role again when it runs.
bool Permitted(IKernel* kernel, QWidget* window)
{
    if (kernel->GetUserRole() >= UserRoleOperator)
        return true;
    PlainMessageBox::Show(window, QMessageBox::Warning, Popup::tr("Недостаточно прав"),
                          Popup::tr("Команда недоступна текущему пользователю."));
    return false;
}

QString Keyword(int code)
{
    switch (code) {
    case Popup::CodeGraph:
        return QStringLiteral("GRAPH");
    case Popup::CodeChart:
        return QStringLiteral("CHART");
    case Popup::CodeHistory:
        return QStringLiteral("HISTORY");
    case Popup::CodeRun:
        return QStringLiteral("RUN");
    case Popup::CodeWrun:
        return QStringLiteral("WRUN");
    case Popup::CodeMacro:
        return QStringLiteral("MACRO");
    case Popup::CodeRunDll:
        return QStringLiteral("RUNDLL");
    default:
        return QString();
    }
}

} // namespace

Popup::Popup(CViewDocument* document, const QString& caption, int kind, int code)
    : caption(caption)
    , kind(kind)
    , code(code)
    , document(document)
{
}

Popup::~Popup()
{
    qDeleteAll(children);
}

// Each child becomes a top-level menu whatever its kind; the menus belong to the given parent, the
// list only refers to them.
void Popup::BuildMenus(QList<QMenu*>* out, QWidget* parent) const
{
    for (const Popup* child : children) {
        auto* menu = new QMenu(child->caption, parent);
        child->FillMenu(menu);
        out->append(menu);
    }
}

void Popup::FillMenu(QMenu* menu) const
{
    for (Popup* child : children) {
        switch (child->kind) {
        case KindPopup: {
            // Parented to the menu, because addMenu does not take ownership of a submenu.
            auto* submenu = new QMenu(child->caption, menu);
            child->FillMenu(submenu);
            menu->addMenu(submenu);
            break;
        }
        case KindSeparator:
            menu->addSeparator();
            break;
        case KindCommand:
            // The action refers to an entry that its parent popup owns, so the window detaches the
            // action before the document is deleted.
            menu->addAction(new CMenuAction(child->caption, menu, child));
            break;
        default:
            break;
        }
    }
}

QString Popup::Substitute(const QString& text) const
{
    QString substituted = text;
    // Slot and port go in first, so that the variable substitution below sees the completed text.
    // With no element selected this step is left out.
    if (const CViewElement* element = document->SelectedElement())
        substituted = SubstitutePortSlot(substituted, element->slot, element->port);
    return document->SubstituteVariables(substituted, owner);
}

void Popup::Execute()
{
    IViewHost* host = document ? document->Host() : nullptr;
    IKernel* kernel = document ? document->Kernel() : nullptr;
    if (kind != KindCommand || !host || !kernel)
        return;
    QWidget* window = host->GetWindow();
    const quint64 uid = host->GetDeviceUID();

    if (code == CodeTable || code == CodeList || code == CodeEdit) {
        const QString text = Substitute(text1);
        QStringList oids = document->StandardVariables(text);
        // A text without standard variables is resolved as one name, so the list passed on has at
        // least one entry.
        if (oids.isEmpty())
            oids = QStringList{document->ResolveName(text)};
        const bool table = code == CodeTable;
        const int refreshSeconds = code == CodeEdit ? 0 : number;
        if (Permitted(kernel, window))
            kernel->RunOidAction(uid, oids, table, refreshSeconds);
        return;
    }

    if (code == CodeSet || code == CodeSetNow) {
        const QString target = Substitute(text5);
        const QString oid = document->ResolveName(target);
        QVariant value(text6);
        if (ISMIData* mib = kernel->GetSMIData()) {
            QMap<int, QString> labels;
            mib->GetEnumValues(oid, &labels);
            // With labels 1 "up" and 2 "down", the text "down" is written as the integer 2. Keys
            // are visited in ascending order, so the lowest wins among equal labels; a text that
            // is no label is written as it stands.
            for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
                if (it.value() == text6) {
                    value = it.key();
                    break;
                }
            }
        }
        // Only locals from here on: the confirmation's event loop may reset the view and
        // delete this entry with its document.
        if (!document->WritesUnconfirmed()) {
            // Taken before the question, to tell afterwards whether the view was reset while it
            // was open.
            const quint64 generation = host->Generation();
            const QMessageBox::StandardButton answer =
                PlainMessageBox::Show(window, QMessageBox::Question, tr("Подтвердите запись"),
                                      tr("Записать ") + value.toString() + tr(" в ") + target + tr(" ?"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
            if (answer != QMessageBox::Yes || !host->IsCurrent(generation))
                return;
        }
        // Checked after the question, since the role may change while the box is open.
        if (!Permitted(kernel, window))
            return;
        ISNMP* snmp = kernel->GetSNMP();
        // Reports a write that could not be started; the outcome of a started one reaches the
        // window's slotWriteComplete.
        if (!snmp || !snmp->StartAsyncWrite(uid, oid, value))
            PlainMessageBox::Show(window, QMessageBox::Critical, tr("Ошибка записи переменной"),
                                  tr("Не удается записать ") + value.toString() + tr(" в ") + target);
        return;
    }

    const QString keyword = Keyword(code);
    if (!keyword.isEmpty())
        PlainMessageBox::Show(nullptr, QMessageBox::Information, keyword + u' ' + caption,
                              tr("Будет реализована позже"));
}
