/*
 * Keeps the UIDs of the maps shown as two stacks around a current one, and offers them through a
 * Back and a Forward action. A newly shown map enters by Push; GoBack and GoForward move the
 * current UID from one stack to the other and then have the items container show it. Each change
 * to the stacks ends in UpdateActions, which keeps the two actions' enabled state in step with
 * them. SetupActions has to run first: until then there is no container, so nothing can be shown
 * or purged.
 */
#include "CNavigation.h"

#include "CItemsContainer.h"
#include "IKernel.h"

#include <QPixmap>

CNavigation::CNavigation()
    : m_backAction(this)
    , m_forwardAction(this)
{
    m_backAction.setEnabled(false);
    m_forwardAction.setEnabled(false);
    connect(&m_backAction, &QAction::triggered, this, &CNavigation::GoBack);
    connect(&m_forwardAction, &QAction::triggered, this, &CNavigation::GoForward);
}

void CNavigation::SetupActions(IKernel* kernel, CItemsContainer* items)
{
    m_items = items;
    m_backAction.setIcon(QIcon(*kernel->GetPixmap(QStringLiteral("Navigate.Back"))));
    m_backAction.setText(tr("Назад"));
    m_backAction.setIconText(tr("Назад"));
    m_backAction.setToolTip(tr("Назад"));
    m_backAction.setStatusTip(tr("Вернуться к предыдущей схеме"));
    m_forwardAction.setIcon(QIcon(*kernel->GetPixmap(QStringLiteral("Navigate.Forward"))));
    m_forwardAction.setText(tr("Вперед"));
    m_forwardAction.setIconText(tr("Вперед"));
    m_forwardAction.setToolTip(tr("Вперед"));
    m_forwardAction.setStatusTip(tr("Перейти к следующей схеме"));
}

QAction* CNavigation::GetBackAction()
{
    return &m_backAction;
}

QAction* CNavigation::GetForwardAction()
{
    return &m_forwardAction;
}

// Showing 5, 7, 9 gives back [5, 7] and current 9. GoBack then makes back [5], current 7, forward
// [9]; a Push of 4 now drops the 9 and leaves back [5, 7], current 4. Pushing the current UID
// again adds no entry, but still empties the forward list.
void CNavigation::Push(quint64 uid)
{
    m_forward.clear();
    if (m_current == 0) {
        m_current = uid;
    } else if (m_current != uid) {
        m_back.append(m_current);
        m_current = uid;
    }
    UpdateActions();
}

void CNavigation::GoBack()
{
    if (m_back.isEmpty())
        return;
    m_forward.append(m_current);
    m_current = m_back.takeLast();
    UpdateActions();
    Show(m_current);
}

void CNavigation::GoForward()
{
    if (m_forward.isEmpty())
        return;
    m_back.append(m_current);
    m_current = m_forward.takeLast();
    UpdateActions();
    Show(m_current);
}

void CNavigation::Purge()
{
    if (!m_items)
        return;
    for (QList<quint64>* list : {&m_back, &m_forward}) {
        // Runs from the end because removeAt shifts the later entries down; going upwards would
        // skip the entry after each removed one.
        for (qsizetype i = list->size() - 1; i >= 0; --i) {
            if (!m_items->GetItemByUID(list->at(i)))
                list->removeAt(i);
        }
    }
    UpdateActions();
}

void CNavigation::Clear()
{
    m_back.clear();
    m_forward.clear();
    m_current = 0;
    UpdateActions();
}

void CNavigation::Show(quint64 uid)
{
    if (!m_items)
        return;
    m_items->ShowContainer(m_items->GetItemByUID(uid), true);
    m_items->SelectItem(nullptr);
}

void CNavigation::UpdateActions()
{
    m_backAction.setEnabled(!m_back.isEmpty());
    m_forwardAction.setEnabled(!m_forward.isEmpty());
}
