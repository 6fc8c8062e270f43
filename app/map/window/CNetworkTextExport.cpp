/*
 * Turns the tree of network items into indented text and saves it to a file the operator picks.
 * Run asks for the path and calls WriteFile, which takes the string from Text, and Text lets
 * ExportItemsText walk the tree from the root by recursion. The container given to the constructor
 * is kept as a plain pointer and must outlive this object; it supplies the root and the items at
 * the far ends of links.
 */
#include "CNetworkTextExport.h"

#include "FileDialogFolder.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "ILink.h"
#include "ItemParams.h"
#include "PlainMessageBox.h"

#include <QMessageBox>
#include <QSaveFile>

CNetworkTextExport::CNetworkTextExport(IItemsContainer* items)
    : m_items(items)
{
}

QString CNetworkTextExport::Text() const
{
    QString text = tr("Сетевая конфигурация") + QLatin1Char('\n');
    // The root gets no block of its own, since the walk writes children only. Without a root the
    // result is just the title line.
    ExportItemsText(m_items->GetRootItem(), &text, 0);
    return text;
}

// The indent counts blanks: children of the root start at 0 with their link lines at 2, their own
// children at 4 with link lines at 6. A null parent adds nothing.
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
        *out += blanks + tr("Имя: ") + params.name + QLatin1Char('\n');
        *out += blanks + tr("Описание: ") + params.description + QLatin1Char('\n');
        if (child->HasAddress()) {
            *out += blanks + tr("IP: ") + child->GetAddress().toString() + QLatin1Char('\n');
            *out += blanks + tr("MAC: ") + params.mac + QLatin1Char('\n');
        }
        QList<ILink*> links;
        child->GetLinks(&links);
        if (!links.isEmpty()) {
            *out += blanks + tr("Связан с:") + QLatin1Char('\n');
            for (ILink* link : links) {
                qint64 endA = 0;
                qint64 endB = 0;
                link->GetEndUIDs(&endA, &endB);
                // A link knows only its two ends, so the one that is not this child is the
                // neighbour. Each link between two exported items therefore appears twice, once
                // under either item.
                const qint64 other = quint64(endA) == child->GetUID() ? endB : endA;
                IItem* otherItem = m_items->GetItemByUID(quint64(other));
                // An end that names no item still gets its line, with an empty name before the
                // link's.
                const QString otherName = otherItem ? otherItem->GetName() : QString();
                *out += linkBlanks + otherName + tr(" (связь '") + link->GetName() + QStringLiteral("') \n");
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
    // CR LF pairs become LF first; otherwise the next step would turn "\r\n" into "\r\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = text.toLocal8Bit();

    QSaveFile file(path);
    // Unbuffered: a write cut short by a full disk must fail here, not be committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    // A short write and the error value -1 both differ from the size, and commit runs only after a
    // complete write. Until commit succeeds, a file already at the path keeps its old contents.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

void CNetworkTextExport::Run(QWidget* parent) const
{
    const QString title = tr("Экспорт конфигурации сети");
    const QString path =
        FileDialogFolder::GetSaveFileName(parent, title, tr("Текстовые файлы (*.txt);;Все файлы (*.*)"));
    // An empty path means that the file dialog was cancelled, so the command ends without a
    // message.
    if (path.isEmpty())
        return;
    QString error;
    if (!WriteFile(path, &error)) {
        PlainMessageBox::Show(parent, QMessageBox::Warning, title,
                              tr("Не удалось сохранить файл %1:\n%2").arg(path, error));
        return;
    }
    QMessageBox::information(parent, title, tr("Данные сохранены успешно."));
}
