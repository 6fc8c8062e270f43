#include "CNetworkTextExport.h"

#include "FileDialogFolder.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "ILink.h"
#include "ItemParams.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QSaveFile>

CNetworkTextExport::CNetworkTextExport(IItemsContainer* items)
    : m_items(items)
{
}

QString CNetworkTextExport::Tr(const char* text)
{
    return QCoreApplication::translate("CMainWindow", text);
}

QString CNetworkTextExport::Text() const
{
    QString text = Tr("Сетевая конфигурация") + QLatin1Char('\n');
    ExportItemsText(m_items->GetRootItem(), &text, 0);
    return text;
}

void CNetworkTextExport::ExportItemsText(IItem* parent, QString* out, int indent) const
{
    if (!parent)
        return;
    const QString blanks(indent, QLatin1Char(' '));
    const QString linkBlanks(indent + 2, QLatin1Char(' '));
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        IItem* child = parent->GetChild(i);
        ItemParams params;
        child->GetParams(&params);
        *out += blanks + Tr("Имя: ") + params.name + QLatin1Char('\n');
        *out += blanks + Tr("Описание: ") + params.description + QLatin1Char('\n');
        if (child->HasAddress()) {
            *out += blanks + Tr("IP: ") + child->GetAddress().toString() + QLatin1Char('\n');
            *out += blanks + Tr("MAC: ") + params.mac + QLatin1Char('\n');
        }
        QList<ILink*> links;
        child->GetLinks(&links);
        if (!links.isEmpty()) {
            *out += blanks + Tr("Связан с:") + QLatin1Char('\n');
            for (ILink* link : links) {
                qint64 endA = 0;
                qint64 endB = 0;
                link->GetEndUIDs(&endA, &endB);
                const qint64 other = quint64(endA) == child->GetUID() ? endB : endA;
                IItem* otherItem = m_items->GetItemByUID(quint64(other));
                const QString otherName = otherItem ? otherItem->GetName() : QString();
                *out += linkBlanks + otherName + Tr(" (связь '") + link->GetName() + QStringLiteral("') \n");
            }
        }
        *out += QLatin1Char('\n');
        ExportItemsText(child, out, indent + 4);
    }
}

bool CNetworkTextExport::WriteFile(const QString& path, QString* error) const
{
    // A description may hold line breaks of its own; every line ends alike.
    QString text = Text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = text.toLocal8Bit();

    QSaveFile file(path);
    // Unbuffered: a write cut short by a full disk must fail here, not be committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

void CNetworkTextExport::Run(QWidget* parent) const
{
    const QString title = Tr("Экспорт конфигурации сети");
    const QString path =
        FileDialogFolder::GetSaveFileName(parent, title, Tr("Текстовые файлы (*.txt);;Все файлы (*.*)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!WriteFile(path, &error)) {
        QMessageBox::warning(parent, title, Tr("Не удалось сохранить файл %1:\n%2").arg(path, error));
        return;
    }
    QMessageBox::information(parent, title, Tr("Данные сохранены успешно."));
}
