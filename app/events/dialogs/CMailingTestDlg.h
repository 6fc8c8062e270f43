#pragma once

#include "MailingParams.h"
#include "ui_MailingTestDlg.h"

#include <QDialog>
#include <QTimer>

// Sends one test e-mail through the mail sender thread and shows whether it went out,
// polling the sender every 100 ms. The test starts when the dialog is built.
class CMailingTestDlg : public QDialog, public Ui_MailingTestDlg
{
    Q_OBJECT

public:
    // params must outlive the dialog; eventTypeName adds a line naming the type to the body.
    CMailingTestDlg(const MailingParams* params, QString eventTypeName, QWidget* parent = nullptr,
                    Qt::WindowFlags flags = {});
    ~CMailingTestDlg() override;

    void accept() override;

public slots:
    void OnStartTest();
    void OnTimer();

private:
    void StopTest();
    void ShowResult(const QString& text);

    const MailingParams* m_params;
    QString m_eventTypeName;
    quint64 m_jobId = 0;
    QTimer m_timer;
};
