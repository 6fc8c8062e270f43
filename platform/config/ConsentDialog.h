#pragma once

#include "ui_ConsentDialog.h"

#include <QDialog>
#include <QList>
#include <QStringList>

// Asks the user to allow what a configuration file brings (command lines, mail
// recipients): a text, the things themselves in a table that scrolls, one per row with
// each part in its own column, and the question. Every field is escaped (ShownText) and
// isolated for direction, so a file cannot lay out the box nor reorder what it shows;
// the box stays within the screen. "Не разрешать" is the default.
class ConsentDialog : public QDialog, private Ui_ConsentDialog
{
    Q_OBJECT
public:
    // text holds %1 where the file's name goes.
    ConsentDialog(QWidget* parent, const QString& title, const QString& text, const QString& file,
                  const QStringList& columns, const QString& question);

    // The cells of this column, added afterwards, are paths: a long one is cut in its
    // folders, never in its last part, and given whole in the cell's tool tip.
    void SetPathColumn(int column) { m_pathColumn = column; }
    // Each cell is a list of fields, shown one after the other with spaces between.
    void AddRow(const QList<QStringList>& cells);
    // Runs the dialog; true when the user allows.
    bool Ask();

private:
    QRect AvailableGeometry() const;

    int m_pathColumn = -1;
};
