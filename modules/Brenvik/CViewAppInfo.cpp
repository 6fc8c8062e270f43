/*
 * Supplies the starting application name and about texts.
 */
#include "CViewAppInfo.h"

CViewAppInfo::CViewAppInfo()
    : appName(QStringLiteral("ZelvaneKorvid"))
    , about{tr("SNMPc plugin on Zelvane Quaxel"), tr("Разработка Zelvane-group"), tr("2008")}
{
}
