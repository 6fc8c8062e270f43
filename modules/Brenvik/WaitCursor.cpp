/*
 * Qt stacks override cursors, so m_set limits each object to undoing its own one.
 */
#include "WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

WaitCursor::WaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    Restore();
}

void WaitCursor::Restore()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
    m_set = false;
}
