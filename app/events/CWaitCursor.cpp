/*
 * Shows the wait cursor from construction until Restore or destruction, whichever comes first, and
 * takes it off once.
 */
#include "CWaitCursor.h"

#include <QApplication>

CWaitCursor::CWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor()
{
    Restore();
}

void CWaitCursor::Restore()
{
    if (!m_active)
        return;
    m_active = false;
    QApplication::restoreOverrideCursor();
}
