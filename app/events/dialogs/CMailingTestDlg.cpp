#include "CMailingTestDlg.h"

#include "CUserNotification_SendMail.h"
#include "RemoveContextHelpButton.h"

#include <QDateTime>

CMailingTestDlg::CMailingTestDlg(const MailingParams* params, QString eventTypeName, QWidget* parent,
                                 Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_params(params)
    , m_eventTypeName(std::move(eventTypeName))
{
    setupUi(this);
    RemoveContextHelpButton(this);
    connect(&m_timer, &QTimer::timeout, this, &CMailingTestDlg::OnTimer);
    OnStartTest();
}

CMailingTestDlg::~CMailingTestDlg() = default;

void CMailingTestDlg::accept()
{
    StopTest();
    QDialog::accept();
}

void CMailingTestDlg::OnStartTest()
{
    const QString typeLine = m_eventTypeName.isEmpty() ? QString() : tr("\nТип события: %1.").arg(m_eventTypeName);
    const QString body =
        tr("Тестовое письмо. Дата/время: %1.").arg(QDateTime::currentDateTime().toString(Qt::TextDate)) + typeLine;
    const QString subject = tr("Уведомление от Quaxel.");
    m_jobId = 0;
    // Without a sender the job id stays 0 and the dialog keeps waiting until it is closed.
    if (CUserNotification_SendMail* sender = CUserNotification_SendMail::Instance())
        sender->Enqueue(*m_params, subject, body, &m_jobId, true);
    m_timer.start(100);
    m_Button_Close->setText(tr("Отмена"));
}

void CMailingTestDlg::OnTimer()
{
    bool done = false;
    QString errorText;
    if (CUserNotification_SendMail* sender = CUserNotification_SendMail::Instance())
        sender->GetResult(m_jobId, &done, &errorText);
    if (!done)
        return;
    StopTest();
    if (errorText.isEmpty())
        m_Label_Msg->setText(tr("Запрос отправлен."));
    else
        m_Label_Msg->setText(tr("Запрос не отправлен. Описание ошибки:\n\n%1").arg(errorText));
}

void CMailingTestDlg::StopTest()
{
    m_Button_Close->setText(tr("Закрыть"));
    m_timer.stop();
    m_jobId = 0;
}
