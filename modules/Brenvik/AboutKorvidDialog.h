#pragma once

#include "ui_AboutKorvidDlg.h"

#include <QDialog>

// The view's about box: its text field shows the three about texts of the loaded file.
class AboutKorvidDialog : public QDialog, public Ui_AboutKorvidDlg
{
    Q_OBJECT

public:
    AboutKorvidDialog(QWidget* parent, const QString& first, const QString& second, const QString& third);
};
