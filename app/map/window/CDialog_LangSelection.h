#pragma once

#include "ui_Dialog_LangSelection.h"

#include <QDialog>
#include <QStringList>

// Picks the interface language of the next start among the given names.
class CDialog_LangSelection : public QDialog
{
    Q_OBJECT
public:
    CDialog_LangSelection(const QStringList& names, const QString& currentName, QWidget* parent = nullptr);

    // The chosen name after OK, "" otherwise.
    QString SelectedName() const;

public slots:
    void accept() override;

private:
    Ui_Dialog_LangSelection m_ui;
    QString m_currentName;
    bool m_accepted = false;
};
