#pragma once

#include "ui_ConsentDialog.h"

#include <QDialog>
#include <QStringList>

// Asks the user to allow what a configuration file brings (command lines, mail
// recipients): a text, the things themselves in a table that scrolls, one per row with
// each part in its own column, and the question. Every cell is escaped (ShownText), so a
// file cannot lay out the box; "Не разрешать" is the default.
class ConsentDialog : public QDialog, private Ui_ConsentDialog
{
    Q_OBJECT
public:
    ConsentDialog(QWidget* parent, const QString& title, const QString& text, const QStringList& columns,
                  const QString& question);

    void AddRow(const QStringList& cells);
    // Runs the dialog; true when the user allows.
    bool Ask();
};
