#pragma once

#include "ui_Dialog_Settings.h"

#include <QDialog>

class ClientCommandLines;

// Edits the two client command lines; OK replaces them (trimmed, unchecked) in memory.
class CDialog_Settings : public QDialog, public Ui_Dialog_Settings
{
    Q_OBJECT

public:
    CDialog_Settings(ClientCommandLines* lines, QWidget* parent);

public slots:
    void accept() override;

private:
    ClientCommandLines* m_lines;
};
