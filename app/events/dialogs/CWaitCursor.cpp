/*
 * Pushes and pops Qt's override cursor stack, so nested scopes work.
 */
#include "CWaitCursor.h"

#include <QApplication>

CWaitCursor::CWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor()
{
    QApplication::restoreOverrideCursor();
}
