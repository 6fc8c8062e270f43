#include "UpdateApplication.h"

#include "UpdateFileCheck.h"

#include <QFileInfo>
#include <QMessageBox>

UpdateApplication::UpdateApplication(QWidget* boxParent, const QByteArray& publicKey)
    : m_boxParent(boxParent)
    , m_publicKey(publicKey)
{
}

void UpdateApplication::ApplyUpdate(const QString& programFolder, const QList<FileEntry>& list)
{
    if (list.isEmpty())
        return;
    // The installer form when a release installer is in the list, else the patch form.
    FileEntry chosen = list.last();
    for (const FileEntry& entry : list) {
        if (entry.name.endsWith(QStringLiteral("exe"), Qt::CaseInsensitive)) {
            chosen = entry;
            break;
        }
    }
    const QString fileName = chosen.name.mid(chosen.name.lastIndexOf(QLatin1Char('/')) + 1);
    const QString file = programFolder + QStringLiteral("/Updates/Download/") + fileName;
    if (!QFileInfo::exists(file)) {
        Refuse(tr("Отсутствует файл обновления."));
        return;
    }
    switch (UpdateFileCheck::Check(file, chosen, m_publicKey)) {
    case UpdateFileCheck::Result::WrongSize:
        Refuse(tr("Размер файла \"%1\" не совпадает со списком релизов.").arg(fileName));
        return;
    case UpdateFileCheck::Result::BadSignature:
        Refuse(tr("Подпись файла \"%1\" неверна.").arg(fileName));
        return;
    case UpdateFileCheck::Result::Good:
        break;
    }
    ApplyVerifiedFileStandIn();
}

void UpdateApplication::ApplyVerifiedFileStandIn()
{
}

void UpdateApplication::Refuse(const QString& text)
{
    QMessageBox::critical(m_boxParent, tr("Обновление"), text);
}
