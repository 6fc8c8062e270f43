#pragma once

#include "MailingParams.h"
#include "ui_MailingParamsDlg.h"

#include <QDialog>
#include <QString>
#include <QStringList>

// Edits one mailing group: its name and its e-mail parameters. The caller's variables are
// written only when the dialog is accepted.
class CMailingParamsDlg : public QDialog, public Ui_MailingParamsDlg
{
    Q_OBJECT

public:
    // All three pointers belong to the caller and must outlive the dialog; takenNames are the
    // names the group may not take.
    CMailingParamsDlg(MailingParams* params, QString* groupName, const QStringList* takenNames,
                      QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void accept() override;

    // The checks of the parameters (not of the name); a failure focuses the field and warns.
    bool ValidateInput();
    // The form's values as typed, not trimmed.
    void ReadParams(MailingParams* params);

public slots:
    void OnTestButtonClicked();

private:
    void RefuseInput(QWidget* field, const QString& text);

    MailingParams* m_params;
    QString* m_groupName;
    const QStringList* m_takenNames;
};
