#pragma once

#include "CDef.h"

#include <QPixmap>
#include <QString>

// The hub definition: the chassis and the polling settings besides what every definition has.
class CHubDef : public CDef
{
public:
    enum
    {
        ChassisBitmap = 0,
        ChassisNone = 1,
        ChassisVertical = 2,
        ChassisHorizontal = 3
    };

    explicit CHubDef(CViewDocument* document);

    // 0 USEGET, 1 USENEXT; only kept.
    int ReadMethod() const { return m_readMethod; }
    void SetReadMethod(int method) { m_readMethod = method; }

    int ChassisKind() const { return m_chassisKind; }
    QString ChassisPicturePath() const { return m_chassisPicturePath; }
    // Null until a CHASSIS statement made one.
    QPixmap ChassisPicture() const { return m_chassisPicture; }
    void SetChassis(int kind, const QString& picturePath, const QPixmap& picture);
    // The optional numbers of CHASSIS; only kept.
    int ChassisWidth() const { return m_chassisWidth; }
    int ChassisHeight() const { return m_chassisHeight; }
    void SetChassisNumbers(int width, int height);

    // Seconds, at least 1.
    int RefreshInterval() const { return m_refreshInterval; }
    void SetRefreshInterval(int seconds);
    // From 1 to 40.
    int PollsPerSecond() const { return m_pollsPerSecond; }
    void SetPollsPerSecond(int polls);

private:
    int m_readMethod = 0;
    int m_chassisKind = ChassisNone;
    QString m_chassisPicturePath;
    int m_chassisWidth = 0;
    int m_chassisHeight = 0;
    QPixmap m_chassisPicture;
    int m_refreshInterval = 1;
    int m_pollsPerSecond = 10;
};
