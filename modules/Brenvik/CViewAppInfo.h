#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The application options of a definition file. The debug mode, NOCONFIRM, NOTIMEOUT, the
// application name and the about texts are used by the view; the rest is only kept.
struct CViewAppInfo
{
    Q_DECLARE_TR_FUNCTIONS(CViewAppInfo)

public:
    CViewAppInfo();

    // 0 off, 1 DEBUG ALIVE, 2 DEBUG BOTH.
    int debugMode = 0;
    int version = 2;
    bool useId = false;
    bool fullMenu = false;
    bool noConfirm = false;
    bool noTimeout = false;
    int retry = 3;
    // LOADDLL and LOADDLL32 arguments as written, quotes included.
    QStringList libraries;
    QStringList libraries32;
    QString appName;
    // Addressed by the numbers 1 to 3 of ABOUT.
    QStringList about;
};
