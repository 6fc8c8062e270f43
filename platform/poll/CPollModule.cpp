/*
 * Builds the pinger, the SNMP prober and the poller, and starts polling as soon as it is
 * constructed. The poller drives both checkers. This class turns a triggered ping action into a
 * check, and a missing ICMP socket into a log line and a message box.
 */
#include "CPollModule.h"

#include "CPingAction.h"
#include "CPoller.h"
#include "IIcmpSocketOpener.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "IcmpPinger.h"
#include "SnmpProber.h"

#include <QLoggingCategory>
#include <QMessageBox>

namespace {

// The poll module's diagnostics.
Q_LOGGING_CATEGORY(lcPoll, "quaxel.poll")

// Three echo requests a second apart: a single lost packet does not make a device bad.
constexpr int EchoAttempts = 3;
// With three attempts, a silent device is reported bad after about three seconds.
constexpr int EchoTimeoutMs = 1000;
// Every SNMP check holds a socket of the SNMP service while it is out.
constexpr int SnmpWindow = 200;

} // namespace

CPollModule::CPollModule(IKernel* kernel, std::unique_ptr<IIcmpSocketOpener> opener)
    : m_kernel(kernel)
    , m_opener(std::move(opener))
    , m_pinger(new IcmpPinger(m_opener.get(), EchoAttempts, EchoTimeoutMs, this))
    , m_prober(new SnmpProber(kernel->GetSNMP(), kernel->GetSettings(), SnmpWindow, this))
    , m_poller(new CPoller(kernel, m_pinger, m_prober, this))
{
    connect(m_poller, &CPoller::IcmpUnavailable, this, &CPollModule::OnIcmpUnavailable);
    m_poller->Start();
}

CPollModule::~CPollModule()
{
    // Ends the running checks while the opener still exists: members are destroyed before the
    // QObject base deletes the pinger and the poller.
    m_poller->Stop();
}

void CPollModule::Shutdown()
{
    m_poller->Stop();
}

void CPollModule::GetActions(QList<ActionDesc>* actions)
{
    // A second call adds nothing, so there is one action with one connection.
    if (m_pingAction)
        return;
    m_pingAction = new CPingAction(m_kernel);
    connect(m_pingAction, &QAction::triggered, this, &CPollModule::OnPingSelected);
    actions->append({m_pingAction, QStringList(), 0});
}

void CPollModule::CreatePages(UiParams*) {}

void CPollModule::OnPingSelected()
{
    IItemsContainer* items = m_kernel->GetItemsContainer();
    if (!items)
        return;
    QList<quint64> selected;
    items->GetSelectedUIDs(&selected);
    // Only a single selected device is checked at once; with none or several the map is just read
    // again.
    if (selected.size() == 1)
        m_poller->CheckNow(selected.first());
    else
        m_poller->Reconcile();
}

void CPollModule::OnIcmpUnavailable()
{
    const QString text = tr("Программе не разрешено отправлять ICMP-запросы, поэтому устройства с опросом "
                            "ICMP ping не проверяются. Разрешите непривилегированные ICMP-сокеты "
                            "(sysctl net.ipv4.ping_group_range) или дайте программе право CAP_NET_RAW.");
    qCWarning(lcPoll, "%s", qPrintable(text));
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Quaxel"), text, QMessageBox::Ok,
                                m_kernel->GetMainWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    // show() returns immediately, so the poller's check that raised the signal carries on while
    // the box is open.
    box->show();
}
