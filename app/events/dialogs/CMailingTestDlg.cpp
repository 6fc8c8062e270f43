#include "CMailingTestDlg.h"

#include "CUserNotification_SendMail.h"
#include "InterfaceLocale.h"
#include "RemoveContextHelpButton.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>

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
    // The date in the words of the mail's own language.
    const QString body = tr("Тестовое письмо. Дата/время: %1.")
                             .arg(InterfaceLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat))
                         + typeLine;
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
        ShowResult(tr("Запрос отправлен."));
    else
        ShowResult(tr("Запрос не отправлен. Описание ошибки:\n\n%1").arg(errorText));
}

void CMailingTestDlg::ShowResult(const QString& text)
{
    m_Label_Msg->setText(text);
    // The window grows to the text: as wide as its longest line, up to half the screen,
    // then as tall as the wrapped lines need.
    int longest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        longest = qMax(longest, m_Label_Msg->fontMetrics().horizontalAdvance(line));
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const int widest = shown ? shown->availableGeometry().width() / 2 : longest;
    m_Label_Msg->setMinimumWidth(qMax(m_Label_Msg->width(), qMin(longest, widest)));
    const QPoint centre = frameGeometry().center();
    adjustSize();
    // Grown, it stays centred where it stood.
    if (isVisible() && !isMaximized()) {
        QRect frame = frameGeometry();
        frame.moveCenter(centre);
        move(frame.topLeft());
    }
}

void CMailingTestDlg::StopTest()
{
    m_Button_Close->setText(tr("Закрыть"));
    m_timer.stop();
    m_jobId = 0;
}
