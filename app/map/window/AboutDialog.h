#pragma once

#include "ui_AboutDlg.h"

#include <QDialog>

// The product's name and version, the maker's links, the authors, the licence agreement
// and the licences of the components used, read from "licenses" beside the program.
class AboutDialog : public QDialog, public Ui_AboutDlg
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

public slots:
    // Opens the product's web page for the interface language.
    void slotLogoPressed();

private:
    static void ShowWholeColumns(QTextEdit* edit);
};
