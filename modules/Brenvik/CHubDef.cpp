/*
 * Stores the hub's chassis and polling settings, limiting the polling numbers as they are set. The
 * hub has no parent group, which ends the climb through parent definitions.
 */
#include "CHubDef.h"

#include <QtGlobal>

CHubDef::CHubDef(CViewDocument* document)
    : CDef(document, nullptr)
{
    SetName(QStringLiteral("hubdef"));
}

void CHubDef::SetChassis(int kind, const QString& picturePath, const QPixmap& picture)
{
    m_chassisKind = kind;
    m_chassisPicturePath = picturePath;
    m_chassisPicture = picture;
}

void CHubDef::SetChassisNumbers(int width, int height)
{
    m_chassisWidth = width;
    m_chassisHeight = height;
}

void CHubDef::SetRefreshInterval(int seconds)
{
    // Zero and negative numbers become 1.
    m_refreshInterval = qMax(1, seconds);
}

void CHubDef::SetPollsPerSecond(int polls)
{
    m_pollsPerSecond = qBound(1, polls, 40);
}
