/*
 * Keeps a table of polled devices and starts a check when a device's due time has come. On each
 * fourth tick Reconcile brings the table in line with the map; then due devices go through
 * StartCheck to the pinger or the prober. Their Finished signals return through OnFinished to
 * Judge, which raises an event when the state changes. The checking flag allows one running check
 * per device, and recheck marks a check whose answer no longer counts. Times are milliseconds of
 * m_clock.
 */
#include "CPoller.h"

#include "IItemsContainer.h"
#include "IKernel.h"
#include "IcmpPinger.h"
#include "ItemParams.h"
#include "SnmpProber.h"
#include "SnmpV3Passwords.h"

#include <QSet>

namespace {

constexpr int TickMs = 250;
constexpr int TicksPerReconcile = 4;
// Applies when the stored period is zero or negative.
constexpr qint64 DefaultPeriodMs = 10000;
// The item dialog offers whole seconds; shorter periods would only flood the network.
constexpr qint64 ShortestPeriodMs = 1000;

const QString PollGood = QStringLiteral("zelvaneQuaxelEventPollGood");
const QString PollBad = QStringLiteral("zelvaneQuaxelEventPollBad");

// A newly seen device is first checked within this time, whatever its period.
constexpr qint64 FirstCheckSpreadMs = 10000;

// When a newly seen device is first checked: a large map is spread over the time rather
// than checked all at once, and its place in the period then stays.
qint64 FirstOffset(quint64 uid, qint64 periodMs)
{
    // The multiplier scatters neighbouring UIDs: with a period of 10000 ms, UID 1 starts after
    // 5761 ms and UID 2 after 1522 ms. The divisor cannot be zero, since ReadDevice gives periods
    // of at least 1000 ms.
    return qint64((uid * 2654435761ULL) % quint64(qMin(periodMs, FirstCheckSpreadMs)));
}

} // namespace

CPoller::CPoller(IKernel* kernel, IcmpPinger* pinger, SnmpProber* prober, QObject* parent)
    : QObject(parent)
    , m_kernel(kernel)
    , m_pinger(pinger)
    , m_prober(prober)
{
    m_clock.start();
    m_tick.setInterval(TickMs);
    connect(&m_tick, &QTimer::timeout, this, &CPoller::OnTick);
    connect(m_pinger, &IcmpPinger::Finished, this, &CPoller::OnPingFinished);
    connect(m_prober, &SnmpProber::Finished, this, &CPoller::OnFinished);
}

void CPoller::Start()
{
    Reconcile();
    m_ticksSinceReconcile = 0;
    m_tick.start();
}

void CPoller::Stop()
{
    m_tick.stop();
    m_pinger->CancelAll();
    m_prober->CancelAll();
    // A result that still arrives finds no entry and is ignored. After another Start the devices
    // count as newly seen.
    m_devices.clear();
}

int CPoller::DeviceCount() const
{
    return int(m_devices.size());
}

bool CPoller::ReadDevice(quint64 uid, PollTarget* target, qint64* periodMs)
{
    IItemsContainer* items = m_kernel->GetItemsContainer();
    ItemParams params;
    if (!items || uid == 0 || !items->GetItemParamsByUID(uid, &params))
        return false;
    // Networks are never polled, nor devices that hold devices: the item dialog keeps a
    // container's address and poll type out of the operator's reach. A device needs an
    // IPv4 address.
    bool isIpv4 = false;
    const quint32 address = params.address.toIPv4Address(&isIpv4);
    if (params.type != 1 || params.isContainer || (params.pollType != PollTypeIcmp && params.pollType != PollTypeSnmp)
        || !isIpv4 || address == 0)
        return false;
    *target = PollTarget::FromParams(params);
    *periodMs = params.pollPeriod > 0 ? qMax<qint64>(ShortestPeriodMs, params.pollPeriod) : DefaultPeriodMs;
    return true;
}

void CPoller::Reconcile()
{
    IItemsContainer* items = m_kernel->GetItemsContainer();
    // Without an items container the list stays empty, which removes every device from the
    // schedule.
    QList<quint64> uids;
    if (items)
        items->GetAddressedUIDs(&uids);
    QSet<quint64> polled;
    polled.reserve(uids.size());
    for (quint64 uid : std::as_const(uids)) {
        PollTarget target;
        qint64 periodMs = 0;
        if (!ReadDevice(uid, &target, &periodMs))
            continue;
        polled.insert(uid);
        Update(uid, target, periodMs, false);
    }
    // Collected first, because Remove erases from the table being walked.
    QList<quint64> gone;
    for (auto device = m_devices.cbegin(); device != m_devices.cend(); ++device)
        if (!polled.contains(device.key()))
            gone.append(device.key());
    for (quint64 uid : std::as_const(gone))
        Remove(uid);
}

void CPoller::Update(quint64 uid, const PollTarget& target, qint64 periodMs, bool forget)
{
    const qint64 now = m_clock.elapsed();
    auto device = m_devices.find(uid);
    if (device == m_devices.end()) {
        Device added;
        added.target = target;
        added.periodMs = periodMs;
        added.due = now + FirstOffset(uid, periodMs);
        m_devices.insert(uid, added);
        return;
    }
    if (forget || !(device->target == target)) {
        // A check under the old settings would judge something else.
        Drop(uid, &device.value());
        // Replaced only after Drop, which needs the old poll type to tell a ping from an SNMP
        // check.
        device->target = target;
        // Forgetting the state makes the next judged result count as a change, even if it equals
        // the last one.
        device->state = PollOutcome::Unjudged;
        device->due = now;
    }
    if (device->periodMs != periodMs) {
        // A shorter period takes effect early: a device due in 50 s whose period drops to 10 s
        // becomes due in 10 s. A longer period leaves the coming check where it is.
        device->due = qMin(device->due, now + periodMs);
        device->periodMs = periodMs;
    }
}

void CPoller::Remove(quint64 uid)
{
    if (!m_devices.remove(uid))
        return;
    // The entry with its poll type is gone by now, so both checkers are told.
    m_pinger->Cancel(uid);
    m_prober->Cancel(uid);
}

void CPoller::Drop(quint64 uid, Device* device)
{
    // Marking an idle device for a recheck would throw away the answer of its next check.
    if (!device->checking)
        return;
    if (device->target.pollType == PollTypeIcmp) {
        m_pinger->Cancel(uid);
        device->checking = false;
    } else {
        device->recheck = true;
    }
}

void CPoller::CheckNow(quint64 uid)
{
    PollTarget target;
    qint64 periodMs = 0;
    if (!ReadDevice(uid, &target, &periodMs)) {
        Remove(uid);
        return;
    }
    Update(uid, target, periodMs, true);
    // Found without a test, since Update adds the device if it was not there.
    auto device = m_devices.find(uid);
    // An SNMP check still out keeps its flag; OnFinished then starts the new check when the old
    // answer comes.
    if (!device->checking)
        StartCheck(uid, &device.value());
}

void CPoller::OnTick()
{
    if (++m_ticksSinceReconcile >= TicksPerReconcile) {
        m_ticksSinceReconcile = 0;
        Reconcile();
    }
    const qint64 now = m_clock.elapsed();
    QList<quint64> due;
    for (auto device = m_devices.cbegin(); device != m_devices.cend(); ++device)
        if (!device->checking && device->due <= now)
            due.append(device.key());
    for (quint64 uid : std::as_const(due)) {
        // Looked up afresh, because StartCheck can emit a signal whose receivers may change the
        // table.
        auto device = m_devices.find(uid);
        if (device != m_devices.end() && !device->checking)
            StartCheck(uid, &device.value());
    }
}

void CPoller::StartCheck(quint64 uid, Device* device)
{
    const qint64 now = m_clock.elapsed();
    // The next check keeps the device's place in the period, unless it fell behind.
    device->due += device->periodMs;
    // With a period of 10000, a device due at 50000 and started at 50200 is next due at 60000, so
    // tick delays do not add up. Started at 65000, it has missed 60000 and is due at 75000. The
    // second test serves early checks: due at 58000 but checked at 50200, it would move to 68000
    // and is brought back to 60200.
    if (device->due <= now || device->due > now + device->periodMs)
        device->due = now + device->periodMs;
    if (device->target.pollType == PollTypeSnmp) {
        // Set before the start, because OnFinished ignores results for a device that is not marked
        // as checking.
        device->checking = true;
        m_prober->Start(uid);
        return;
    }
    // The pinger emits Finished only later, from its socket or timer, so setting the flag after
    // Start loses no answer.
    if (m_pinger->Start(uid, device->target.address)) {
        device->checking = true;
        return;
    }
    // Without an ICMP socket the device stays unjudged: it is not known to be down.
    if (!m_icmpUnavailableTold) {
        // Set before the signal and never reset, so the operator is told once, although each later
        // check tries the socket again.
        m_icmpUnavailableTold = true;
        emit IcmpUnavailable();
    }
}

void CPoller::OnPingFinished(quint64 uid, bool answered)
{
    OnFinished(uid, answered ? PollOutcome::Good : PollOutcome::Bad);
}

void CPoller::OnFinished(quint64 uid, PollOutcome outcome)
{
    auto device = m_devices.find(uid);
    // Drops answers for devices that were removed, or whose check was ended, in the meantime.
    if (device == m_devices.end() || !device->checking)
        return;
    device->checking = false;
    if (device->recheck) {
        // The outdated outcome is discarded without an event or a Checked signal.
        device->recheck = false;
        StartCheck(uid, &device.value());
        return;
    }
    Judge(uid, &device.value(), outcome);
}

QList<QVariant> CPoller::BadPollReason(const PollTarget& target)
{
    if (target.pollType != PollTypeSnmp)
        return {};
    // An empty community is what a configuration copied without its secrets leaves.
    if (target.readVersion != ItemParams::SnmpV3 && target.readCommunity.isEmpty())
        return {tr("Сообщество для чтения не задано: задайте его в параметрах устройства. Конфигурация, "
                   "скопированная с другого компьютера, загружается без сообществ и паролей.")};
    switch (SnmpV3Passwords::Check(target.readVersion == ItemParams::SnmpV3, target.authProtocol, target.privProtocol,
                                   target.authPassword, target.privPassword)) {
    case SnmpV3Passwords::AuthTooShort:
        // arg() replaces both places of %1 with the same number.
        return {tr("Пароль аутентификации SNMPv3 короче %1 символов: задайте в параметрах устройства пароль "
                   "не короче %1 символов.")
                    .arg(SnmpV3Passwords::MinLength)};
    case SnmpV3Passwords::PrivTooShort:
        return {tr("Пароль шифрования данных SNMPv3 короче %1 символов: задайте в параметрах устройства пароль "
                   "не короче %1 символов.")
                    .arg(SnmpV3Passwords::MinLength)};
    case SnmpV3Passwords::None:
        break;
    }
    return {};
}

void CPoller::Judge(quint64 uid, Device* device, PollOutcome outcome)
{
    // Unjudged leaves the stored state alone: Bad, Unjudged, Bad raises one event, not two. A
    // first result differs from the initial Unjudged and is raised.
    if (outcome != PollOutcome::Unjudged && outcome != device->state) {
        device->state = outcome;
        if (outcome == PollOutcome::Good)
            m_kernel->RaiseEvent(PollGood, {}, uid, device->target.address, false);
        else
            m_kernel->RaiseEvent(PollBad, BadPollReason(device->target), uid, device->target.address, false);
    }
    // Uses only the copied arguments, since handlers of the event may have changed the table that
    // device points into.
    emit Checked(uid, outcome);
}
