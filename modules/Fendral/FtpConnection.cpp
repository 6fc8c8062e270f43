/*
 * Runs libcurl's multi interface from the Qt event loop, one command at a time on one easy handle,
 * so that files are fetched over the control connection the login opened. Login() and Get()
 * prepare the handle and Start() queues it; Drive(), called by a timer and by socket notifiers,
 * lets libcurl work, reports progress and the end, and then arranges its next call. Login() must
 * come first, since Get() builds on its address and credentials, and a further command may start
 * only after commandFinished. An abort drops the running command without that signal.
 */
#include "FtpConnection.h"

#include "CurlExtraCa.h"
#include "UpdatesLogging.h"

#include <QIODevice>
#include <QPointer>
#include <QSocketNotifier>
#include <QUrl>

#include <sys/select.h>

#include <limits>
#include <mutex>

namespace {

// How long to wait before asking libcurl again while it has no socket for us to watch
// (it is connecting a data stream or resolving); libcurl's documentation suggests about
// 100 ms.
constexpr int IdlePollMs = 50;

} // namespace

FtpConnection::FtpConnection(QObject* parent)
    : QObject(parent)
{
    static std::once_flag initialised;
    // libcurl's global set-up is needed once per process, however many connections are made.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Each Drive() decides anew when the next call is due, so the timer never repeats by itself.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FtpConnection::Drive);
}

FtpConnection::~FtpConnection()
{
    CloseSession();
}

void FtpConnection::SetTimeouts(int connectSeconds, int responseSeconds)
{
    m_connectTimeout = connectSeconds;
    m_responseTimeout = responseSeconds;
}

void FtpConnection::SetSpeedLimits(const SpeedLimits& limits)
{
    m_speedLimits = limits;
}

int FtpConnection::Login(const QString& host, quint16 port, const QString& user, const QString& password,
                         bool clearPasswordAllowed)
{
    // A new login starts on fresh handles: no earlier credentials or connection carry over, and a
    // running command is dropped.
    CloseSession();
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(QStringLiteral("/"));
    // An unusable host leaves the URL without one, which libcurl then refuses as a failed connect.
    m_base = url.toEncoded();
    m_loggingIn = true;
    if (CreateHandles()) {
        // libcurl's anonymous login gives no secret away.
        const bool anonymous = user.isEmpty();
        if (!anonymous) {
            // libcurl copies string options, so these temporaries may end with the statement.
            curl_easy_setopt(m_easy, CURLOPT_USERNAME, user.toUtf8().constData());
            curl_easy_setopt(m_easy, CURLOPT_PASSWORD, password.toUtf8().constData());
        }
        const bool clearAllowed = anonymous || clearPasswordAllowed;
        // TRY goes on in clear text when the server offers no TLS; ALL fails instead, which
        // Classify() reports as NoTls.
        curl_easy_setopt(m_easy, CURLOPT_USE_SSL, static_cast<long>(clearAllowed ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    }
    return Start(m_base, 0);
}

int FtpConnection::Get(const QString& path, QIODevice* target, qint64 maxBytes)
{
    QUrl url = QUrl::fromEncoded(m_base);
    // The first slash of an FTP URL only separates host and path, so libcurl asks for the file
    // relative to the login folder.
    url.setPath(QLatin1Char('/') + path);
    m_loggingIn = false;
    m_target = target;
    m_limit = maxBytes;
    return Start(url.toEncoded(), maxBytes);
}

void FtpConnection::Abort()
{
    // The credentials go with the handles, so a Login() is needed before the next Get().
    CloseSession();
}

bool FtpConnection::CreateHandles()
{
    // Both handles are made on first use and kept until CloseSession(); calling this again changes
    // nothing. The options below stay set for all later commands.
    if (!m_multi) {
        m_multi = curl_multi_init();
        if (!m_multi)
            return false;
    }
    if (!m_easy) {
        m_easy = curl_easy_init();
        if (!m_easy)
            return false;
        curl_easy_setopt(m_easy, CURLOPT_VERBOSE, 0L);
        // Keeps libcurl from using signals for its time-outs, which would disturb a program with
        // several threads.
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 1L);
        curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "ftp");
        // RETR names the whole path; the server's folder structure is not walked.
        curl_easy_setopt(m_easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        // Binary mode; a text transfer could change line ends, and with them the size and hash.
        curl_easy_setopt(m_easy, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &FtpConnection::OnData);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
        // The certificate and host name are checked under TRY as well: once TLS is begun, a bad
        // certificate fails the command.
        curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
        m_extraCa = qgetenv(ExtraCaVariable);
        CurlExtraCa::Apply(m_easy, m_extraCa);
    }
    return true;
}

int FtpConnection::Start(const QByteArray& url, qint64 maxBytes)
{
    const int id = ++m_lastId;
    // The result of the previous command stays readable up to this point.
    m_failure = Failure::None;
    m_received = 0;
    m_reported = 0;
    m_tooLarge = false;
    bool started = false;
    if (CreateHandles()) {
        curl_easy_setopt(m_easy, CURLOPT_URL, url.constData());
        // The login alone transfers nothing.
        curl_easy_setopt(m_easy, CURLOPT_NOBODY, m_loggingIn ? 1L : 0L);
        // Lets libcurl refuse a file whose announced size is too large; OnData() covers a size
        // that is not announced.
        curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_connectTimeout));
        curl_easy_setopt(m_easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(m_responseTimeout));
        // These options persist on the handle, so both branches set all three.
        if (m_loggingIn) {
            // The login transfers nothing: only silence ends it, beside the time-outs.
            curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_responseTimeout));
            curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, 0L);
        } else {
            // A trickle would otherwise keep a transfer alive for ever.
            curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(m_speedLimits.lowSpeedBytes));
            curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_speedLimits.lowSpeedSeconds));
            curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, TotalTimeoutMs(maxBytes));
        }
        started = curl_multi_add_handle(m_multi, m_easy) == CURLM_OK;
    }
    // The work begins from the event loop, so commandFinished cannot arrive before the caller has
    // stored the returned id.
    if (started)
        m_timer.start(0);
    m_runningId = id;
    if (!started) {
        // Out of resources: reported like any failed command, from the event loop,
        // unless an abort came first.
        const Failure failure = m_loggingIn ? Failure::Connect : Failure::Transfer;
        QMetaObject::invokeMethod(
            this,
            [this, id, failure] {
                // An abort has set it to 0, a later command to another id; either way this failure
                // is no longer reported.
                if (m_runningId != id)
                    return;
                m_runningId = 0;
                m_failure = failure;
                emit commandFinished(id, true);
            },
            Qt::QueuedConnection);
    }
    return id;
}

void FtpConnection::CloseSession()
{
    m_timer.stop();
    // A running easy handle must leave the multi handle before both are cleaned up; after a
    // finished command FinishTransfers() has already removed it.
    if (m_multi && m_easy && m_runningId)
        curl_multi_remove_handle(m_multi, m_easy);
    m_runningId = 0;
    m_target = nullptr;
    if (m_multi)
        curl_multi_cleanup(m_multi);
    if (m_easy)
        curl_easy_cleanup(m_easy);
    m_multi = nullptr;
    m_easy = nullptr;
    WatchSockets({}, {});
}

void FtpConnection::Drive()
{
    if (!m_multi)
        return;
    int running = 0;
    curl_multi_perform(m_multi, &running);
    // A receiver of either signal may delete this object or abort, which clears m_multi; no member
    // is touched before both are checked.
    QPointer<FtpConnection> alive(this);
    ReportProgress();
    if (alive)
        FinishTransfers();
    if (!alive || !m_multi)
        return;
    // Nonzero while the command goes on, and also when the receiver of commandFinished has just
    // started the next one.
    if (m_runningId) {
        WaitForLibcurl();
        return;
    }
    // Between commands nothing reads the control connection, so nothing watches it.
    WatchSockets({}, {});
    m_timer.stop();
}

void FtpConnection::WaitForLibcurl()
{
    fd_set reads;
    fd_set writes;
    fd_set errors;
    FD_ZERO(&reads);
    FD_ZERO(&writes);
    FD_ZERO(&errors);
    int maxFd = -1;
    // With no socket to watch, maxFd stays -1 and the loop below does not run.
    curl_multi_fdset(m_multi, &reads, &writes, &errors, &maxFd);
    QSet<int> wantRead;
    QSet<int> wantWrite;
    for (int fd = 0; fd <= maxFd; ++fd) {
        if (FD_ISSET(fd, &reads) || FD_ISSET(fd, &errors))
            wantRead.insert(fd);
        if (FD_ISSET(fd, &writes))
            wantWrite.insert(fd);
    }
    WatchSockets(wantRead, wantWrite);

    long timeoutMs = -1;
    curl_multi_timeout(m_multi, &timeoutMs);
    // Without sockets a wait of 1000 ms or none at all becomes 50 ms, while 10 ms stays 10. With
    // sockets libcurl's own value holds, and -1 leaves only the notifiers to call Drive().
    if (maxFd < 0 && (timeoutMs < 0 || timeoutMs > IdlePollMs))
        timeoutMs = IdlePollMs;
    if (timeoutMs >= 0)
        m_timer.start(int(timeoutMs));
    else
        m_timer.stop();
}

void FtpConnection::ReportProgress()
{
    // Reports only when bytes have arrived since the last report, however often Drive() runs.
    if (!m_runningId || m_loggingIn || m_received == m_reported)
        return;
    m_reported = m_received;
    // The total stays -1 when the server has not told the size.
    curl_off_t total = -1;
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    emit dataTransferProgress(m_received, total);
}

void FtpConnection::FinishTransfers()
{
    if (!m_multi || !m_runningId)
        return;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE || message->easy_handle != m_easy)
            continue;
        // Read before the handle is removed, because the message is no longer valid after that.
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(m_multi, m_easy);
        const int id = m_runningId;
        // Cleared before the signal, so that the receiver finds the connection free for its next
        // command.
        m_runningId = 0;
        m_target = nullptr;
        m_failure = code == CURLE_OK ? Failure::None : Classify(code);
        if (code != CURLE_OK) {
            long reply = 0;
            curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &reply);
            qCWarning(lcUpdates, "FTP %s failed: %s (last reply %ld)", m_loggingIn ? "login" : "transfer",
                      curl_easy_strerror(code), reply);
        }
        // The receiver may start the next command or abort; nothing here runs after it.
        emit commandFinished(id, code != CURLE_OK);
        return;
    }
}

long FtpConnection::TotalTimeoutMs(qint64 maxBytes) const
{
    // At least 1, so that the division below cannot be by zero.
    const qint64 rate = qMax(1, m_speedLimits.minimumBytesPerSecond);
    // Sizes stay below 2^31 bytes, so the product stays far inside 64 bits.
    const qint64 bytes = qBound(qint64(0), maxBytes, qint64(std::numeric_limits<int>::max()));
    // With a base of 60 s and a minimum rate of 10000 bytes per second, 1000000 bytes get 60000 +
    // 100000 = 160000 ms; a maximum of 100 s would cut that to 100000.
    const qint64 sized = qint64(m_speedLimits.baseSeconds) * 1000 + bytes * 1000 / rate;
    // The maximum counts as at least one second, because libcurl takes 0 as no limit at all.
    return static_cast<long>(qMin(sized, qint64(qMax(1, m_speedLimits.maximumSeconds)) * 1000));
}

FtpConnection::Failure FtpConnection::Classify(CURLcode code) const
{
    // Tested first: when OnData() refuses a block, libcurl itself reports only a write error.
    if (m_tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return Failure::TooLarge;
    switch (code) {
    case CURLE_USE_SSL_FAILED:
        return Failure::NoTls;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        return Failure::Tls;
    default:
        break;
    }
    // For a file, the total time, the low-speed limit and a silent server all end as the same
    // time-out code and count as TooSlow; for a login a time-out counts as Connect.
    if (!m_loggingIn)
        return code == CURLE_OPERATION_TIMEDOUT ? Failure::TooSlow : Failure::Transfer;
    return code == CURLE_LOGIN_DENIED ? Failure::Login : Failure::Connect;
}

void FtpConnection::WatchSockets(const QSet<int>& reads, const QSet<int>& writes)
{
    const auto update = [this](QHash<int, QSocketNotifier*>& notifiers, const QSet<int>& wanted,
                               QSocketNotifier::Type type) {
        for (auto it = notifiers.begin(); it != notifiers.end();) {
            // Only differences are applied: with 5 and 7 watched and 7 and 9 wanted, 5 is retired,
            // 7 keeps its notifier and 9 gets a new one.
            if (wanted.contains(it.key())) {
                ++it;
                continue;
            }
            // It may be the sender of the signal being handled, so it goes later.
            it.value()->setEnabled(false);
            it.value()->deleteLater();
            it = notifiers.erase(it);
        }
        for (const int fd : wanted) {
            if (notifiers.contains(fd))
                continue;
            auto* notifier = new QSocketNotifier(fd, type, this);
            connect(notifier, &QSocketNotifier::activated, this, &FtpConnection::Drive);
            notifiers.insert(fd, notifier);
        }
    };
    update(m_readNotifiers, reads, QSocketNotifier::Read);
    update(m_writeNotifiers, writes, QSocketNotifier::Write);
}

size_t FtpConnection::OnData(char* data, size_t size, size_t count, void* self)
{
    auto* connection = static_cast<FtpConnection*>(self);
    const qint64 bytes = static_cast<qint64>(size * count);
    // Checked before writing, so the target never receives more than the limit. With 900 of 1000
    // bytes received, a block of 100 passes and one of 101 is refused.
    if (connection->m_received + bytes > connection->m_limit) {
        connection->m_tooLarge = true;
        return 0;
    }
    // Returning a count other than the one offered makes libcurl end the transfer, so a target
    // that cannot store the block fails the command.
    if (!connection->m_target || connection->m_target->write(data, bytes) != bytes)
        return 0;
    connection->m_received += bytes;
    return static_cast<size_t>(bytes);
}
