#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <curl/curl.h>

class QIODevice;
class QSocketNotifier;

// One FTP session to the update server over libcurl's multi interface. The sockets libcurl
// waits on and its time-outs are watched by this thread's event loop, so the session never
// blocks its thread and an abort takes effect at once. The login happens once; later
// transfers reuse that control connection while the server keeps it.
class FtpConnection : public QObject
{
    Q_OBJECT

public:
    enum class Failure
    {
        None,
        Connect,  // resolve, connect, greeting or a time-out before the login ended
        Login,    // the server refused the user name or password
        NoTls,    // a password was to be sent, and the server offers no TLS
        Tls,      // the TLS handshake failed or the server's certificate was not trusted
        Transfer, // the file could not be fetched or written
        TooLarge, // the server sent more bytes than allowed
        TooSlow,  // the file came slower than the speed limits allow
    };

    // A transfer fails when it stays below lowSpeedBytes a second for lowSpeedSeconds, or
    // when it takes longer than baseSeconds plus its allowed size at minimumBytesPerSecond,
    // and never lasts longer than maximumSeconds, whatever size it is allowed.
    struct SpeedLimits
    {
        int lowSpeedBytes = 4096;
        int lowSpeedSeconds = 30;
        int baseSeconds = 60;
        int minimumBytesPerSecond = 4096;
        int maximumSeconds = 2 * 60 * 60;
    };

    static constexpr int DefaultTimeoutSeconds = 30;
    // A CA file to trust besides the system's store, for an update server whose
    // certificate a private CA signed.
    static constexpr const char* ExtraCaVariable = "QUAXEL_UPDATE_CA_FILE";

    explicit FtpConnection(QObject* parent = nullptr);
    ~FtpConnection() override;

    // Limits for reaching the server and logging in, and for each reply or silence of
    // the data stream; they apply to commands started afterwards.
    void SetTimeouts(int connectSeconds, int responseSeconds);
    // Limits for the transfers started afterwards.
    void SetSpeedLimits(const SpeedLimits& limits);

    // Connects and logs in; commandFinished(id, error) follows. The password goes to
    // libcurl only and is never kept here. TLS is used whenever the server offers it; a
    // server without it gets the password only when clearPasswordAllowed. An empty user
    // logs in anonymously.
    int Login(const QString& host, quint16 port, const QString& user, const QString& password,
              bool clearPasswordAllowed);
    // Fetches path (relative to the login folder, "/" separated, already clean) in binary
    // mode into target; more than maxBytes fails it. commandFinished(id, error) follows.
    int Get(const QString& path, QIODevice* target, qint64 maxBytes);
    // Ends the running command and closes the connection; no commandFinished follows.
    void Abort();

    // Why the last finished command failed.
    Failure LastFailure() const { return m_failure; }

signals:
    void commandFinished(int id, bool error);
    // Bytes received of the running Get and the size the server announced (-1: unknown).
    void dataTransferProgress(qint64 done, qint64 total);

private:
    bool CreateHandles();
    // maxBytes also lets libcurl refuse a larger size the server announces; the login,
    // which transfers nothing, passes 0 (no such check).
    int Start(const QByteArray& url, qint64 maxBytes);
    void CloseSession();
    // Lets libcurl do what it can now, then reports and waits for its sockets or time-out.
    void Drive();
    void WaitForLibcurl();
    void WatchSockets(const QSet<int>& reads, const QSet<int>& writes);
    void ReportProgress();
    void FinishTransfers();
    // The longest a Get of at most maxBytes may take.
    long TotalTimeoutMs(qint64 maxBytes) const;
    Failure Classify(CURLcode code) const;

    static size_t OnData(char* data, size_t size, size_t count, void* self);

    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    QTimer m_timer;
    QHash<int, QSocketNotifier*> m_readNotifiers;
    QHash<int, QSocketNotifier*> m_writeNotifiers;
    QByteArray m_base;
    int m_connectTimeout = DefaultTimeoutSeconds;
    int m_responseTimeout = DefaultTimeoutSeconds;
    SpeedLimits m_speedLimits;
    QByteArray m_extraCa;

    int m_lastId = 0;
    int m_runningId = 0;
    bool m_loggingIn = false;
    Failure m_failure = Failure::None;
    QIODevice* m_target = nullptr;
    qint64 m_limit = 0;
    qint64 m_received = 0;
    qint64 m_reported = 0;
    bool m_tooLarge = false;
};
