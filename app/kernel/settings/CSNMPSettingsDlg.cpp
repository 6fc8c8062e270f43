/*
 * Shows three SNMP numbers from the settings and writes them back when the user confirms. The
 * constructor fills the fields and attaches validators, while accept() parses the text again,
 * checks the ranges and stores the values. The validators and accept() share the same limits, and
 * changing one of those constants also changes the number in the message.
 */
#include "CSNMPSettingsDlg.h"

#include "IKernel.h"
#include "ISettings.h"
#include "RemoveContextHelpButton.h"

#include <QIntValidator>
#include <QMessageBox>

namespace {

const int trapPortLow = 1;
const int trapPortHigh = 65535;
const int retryLow = 0;
const int retryHigh = 5;
const int timeoutLow = 100;
const int timeoutHigh = 20000;

bool Outside(int value, int low, int high)
{
    return value < low || value > high;
}

} // namespace

CSNMPSettingsDlg::CSNMPSettingsDlg(IKernel* kernel, QWidget* parent)
    : QDialog(parent)
    , m_kernel(kernel)
{
    setupUi(this);
    RemoveContextHelpButton(this);

    ISettings* settings = m_kernel->GetSettings();
    snmpTrapLineEdit->setText(QString::number(settings->GetTrapPort()));
    retryLineEdit->setText(QString::number(settings->GetRequestRetryCount()));
    timeoutLineEdit->setText(QString::number(settings->GetRequestTimeout()));

    // Validators limit typing but let unfinished input stand: 50 is a possible start of 500, so
    // accept() has to check the range itself.
    snmpTrapLineEdit->setValidator(new QIntValidator(trapPortLow, trapPortHigh, this));
    retryLineEdit->setValidator(new QIntValidator(retryLow, retryHigh, this));
    timeoutLineEdit->setValidator(new QIntValidator(timeoutLow, timeoutHigh, this));
}

void CSNMPSettingsDlg::accept()
{
    // Text that is no number counts as 0.
    const int trapPort = snmpTrapLineEdit->text().toInt();
    // The retry range includes 0, so an empty field passes here as no retries, whereas 0 is
    // refused for the port and the timeout.
    const int retryCount = retryLineEdit->text().toInt();
    const int timeout = timeoutLineEdit->text().toInt();

    // The first field out of range gets the focus and the message; the dialog stays open.
    QLineEdit* offending = nullptr;
    QString message;
    if (Outside(trapPort, trapPortLow, trapPortHigh)) {
        offending = snmpTrapLineEdit;
        message = tr("Порт SNMP-ловушек должен лежать в диапазоне от %1 до %2").arg(trapPortLow).arg(trapPortHigh);
    } else if (Outside(retryCount, retryLow, retryHigh)) {
        offending = retryLineEdit;
        message = tr("Число повторов должно лежать в диапазоне от %1 до %2").arg(retryLow).arg(retryHigh);
    } else if (Outside(timeout, timeoutLow, timeoutHigh)) {
        offending = timeoutLineEdit;
        message = tr("Таймаут должен лежать в диапазоне от %1 до %2 мс").arg(timeoutLow).arg(timeoutHigh);
    }
    if (offending) {
        offending->setFocus();
        QMessageBox::warning(this, tr("Ошибка ввода"), message);
        return;
    }

    // Reached when all three values have passed, so a refused input leaves none of them changed.
    ISettings* settings = m_kernel->GetSettings();
    settings->SetTrapPort(trapPort);
    settings->SetRequestRetryCount(retryCount);
    settings->SetRequestTimeout(timeout);
    QDialog::accept();
}
