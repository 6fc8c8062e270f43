// The library sessions of a request session from opening to closing, step by step: the
// library's answers and the time are the test's, so no socket is opened.
#include "ISnmpSessionDriver.h"
#include "SnmpEngineIds.h"
#include "SnmpExchange.h"
#include "SnmpPooledSession.h"
#include "SnmpSession.h"
#include "SnmpSessionLifecycle.h"
#include "SnmpUsmUsers.h"

#include <QtTest>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace {

// Rows compare this text in full after "finish r1", so it has to match the lifecycle's own message
// character for character. The script's refused open only says "open refused"; for a lack of
// descriptors the lifecycle is expected to report this text instead.
const QString NoDescriptors = QStringLiteral(
    "Программе не хватает файловых дескрипторов, чтобы открыть сокет SNMP. Увеличьте ограничение на число "
    "открытых файлов (ulimit -n) или закройте другие программы и окна.");

// Targets by name: v2 and v2b are SNMPv2c agents; v3 and v3b SNMPv3 agents; v3new is
// v3's agent and user with another password, hence other keys.
SnmpTarget TargetNamed(const QString& name)
{
    SnmpTarget target;
    target.address = name == QLatin1String("v2")    ? QStringLiteral("127.0.0.1")
                     : name == QLatin1String("v2b") ? QStringLiteral("127.0.0.2")
                     : name == QLatin1String("v3b") ? QStringLiteral("127.0.0.4")
                                                    : QStringLiteral("127.0.0.3");
    target.port = 16100;
    // Shows up in the log as the 2 of "open-probe v3 2", the retries of a first probe.
    target.retries = 2;
    target.timeoutMs = 1000;
    // Covers both v2 and v2b; the early return leaves the SNMPv3 fields at their defaults.
    if (name.startsWith(QLatin1String("v2"))) {
        target.version = SnmpTarget::V2c;
        target.community = QStringLiteral("public");
        return target;
    }
    target.version = SnmpTarget::V3;
    target.securityLevel = SnmpTarget::AuthNoPriv;
    target.securityName = QStringLiteral("operator");
    target.authProtocol = 2;
    // The only difference between v3 and v3new. It has to reach the session key, or NameOf could
    // not tell the two apart.
    target.authPassword =
        name == QLatin1String("v3new") ? QStringLiteral("second-secret") : QStringLiteral("first-secret");
    return target;
}

// NameOf searches this list to turn a session back into a name, so a target added to TargetNamed
// must be added here too, or the log and the state show it as "?".
const QStringList TargetNames{QStringLiteral("v2"), QStringLiteral("v2b"), QStringLiteral("v3"), QStringLiteral("v3b"),
                              QStringLiteral("v3new")};

// Stands for the request session over the library: opens, sends and closes as the
// script says, and writes down what it was asked, in order.
class ScriptedLibrary : public ISnmpSessionDriver
{
public:
    int limit = 4;
    // The next opens' answers; an open with none left succeeds.
    QList<SnmpSession::Failure> openFailures;
    // The "probe-unsent" step clears it and nothing sets it again, so every later probe in that
    // row is refused as well.
    bool probesSent = true;
    // Set by Fixture's constructor. It must be set before the first Send, because calling an empty
    // std::function throws.
    std::function<qint64()> clock;
    QStringList log;

    int SessionLimit() const override { return limit; }

    // The retries are logged so that a row can tell a first probe (2, the target's own) from one
    // repeated after an unanswered request (0).
    void* OpenProbe(SnmpPooledSession* session, int retries, QString* error, SnmpSession::Failure* failure) override
    {
        return Opened(QStringLiteral("open-probe %1 %2").arg(NameOf(session)).arg(retries), session, true, error,
                      failure);
    }

    // For SNMPv3 the entry also carries the engine and the key identity the session holds at that
    // moment. This is how a row proves that a reopened session uses the new engine, as in "open v3
    // E2 first-secret", or the other password.
    void* Open(SnmpPooledSession* session, QString* error, SnmpSession::Failure* failure) override
    {
        QString entry = QStringLiteral("open ") + NameOf(session);
        if (session->target.version == SnmpTarget::V3)
            entry += QStringLiteral(" %1 %2").arg(QString::fromLatin1(session->engineId),
                                                  QString::fromLatin1(session->keys.identity));
        return Opened(entry, session, false, error, failure);
    }

    // The attempt is logged whether or not it succeeds; the error is written only on refusal.
    bool SendProbe(SnmpPooledSession* session, QString* error) override
    {
        log << QStringLiteral("send-probe ") + NameOf(session);
        if (!probesSent)
            *error = QStringLiteral("send refused");
        return probesSent;
    }

    // Gets only the handle, so the name comes from what Opened recorded for it. The entry is
    // erased after logging, which makes a second close of the same handle fail the test.
    void Close(void* librarySession) override
    {
        const auto open = m_open.find(librarySession);
        QVERIFY2(open != m_open.end(), "a library session closed twice or never opened");
        log << QStringLiteral("close ") + open->second;
        m_open.erase(open);
    }

    // Leaves the exchange and the session as a real send would: tied to each other, the probe
    // marks cleared and the time of use noted. The "unanswered" and "reported" steps depend on
    // this, since they take the session from the exchange.
    void Send(SnmpExchange* exchange, SnmpPooledSession* session) override
    {
        log << QStringLiteral("send %1 %2").arg(NameOf(exchange), NameOf(session));
        exchange->probed = false;
        exchange->waitsForProbe = false;
        exchange->session = session;
        exchange->inLibrary = true;
        session->lastUsedMs = clock();
        session->sent.append(exchange);
    }

    // A timeout is logged as one fixed word so that rows need not repeat its message; any other
    // failure is logged with its full text, which the rows do check.
    void Finish(SnmpExchange* exchange, const SnmpReply& reply) override
    {
        log << QStringLiteral("finish %1 %2")
                   .arg(NameOf(exchange),
                        reply.reason == SnmpReply::Timeout ? QStringLiteral("timeout") : reply.failureText);
    }

    // Works backwards by comparing keys, so it holds only while each listed target has a key of
    // its own.
    static QString NameOf(const SnmpPooledSession* session)
    {
        for (const QString& name : TargetNames)
            if (SnmpSession::Key(TargetNamed(name)) == session->key)
                return name;
        return QStringLiteral("?");
    }

    static QString NameOf(const SnmpExchange* exchange) { return QStringLiteral("r%1").arg(exchange->request.uid); }

private:
    // Common to both kinds of open. The entry is logged before the answer is chosen, so a refused
    // open appears in the log too: a refused open followed by a successful one gives the same line
    // twice.
    void* Opened(const QString& entry, SnmpPooledSession* session, bool probe, QString* error,
                 SnmpSession::Failure* failure)
    {
        log << entry;
        *failure = openFailures.isEmpty() ? SnmpSession::Failure::None : openFailures.takeFirst();
        // A refused open returns null and records no handle, so a later Close for it would fail
        // the test.
        if (*failure != SnmpSession::Failure::None) {
            *error = QStringLiteral("open refused");
            return nullptr;
        }
        // The index only grows, so a closed handle's address is never given out again and a stale
        // close cannot pass for a valid one. One fixture can open 64 sessions; at() throws beyond
        // that.
        void* handle = &m_handles.at(m_used++);
        // The prefix makes the log read "close probe v3" for a probe's session and "close v3" for
        // an ordinary one.
        m_open[handle] = (probe ? QStringLiteral("probe ") : QString()) + NameOf(session);
        return handle;
    }

    // Stand for the library's sessions: distinct addresses, never read.
    std::array<char, 64> m_handles{};
    std::size_t m_used = 0;
    // Library sessions open now, each with the name its closing will be logged under.
    std::map<void*, QString> m_open;
};

// One life cycle with the library above, the time and the script's requests.
class Fixture
{
public:
    // The lifecycle gets pointers to the other members, and both clocks capture this, so a Fixture
    // must stay where it was built. Both read the same `now`, which only the "at" step moves.
    Fixture()
        : lifecycle(
            &library, &engines, &users, [this] { return now; }, &workDue)
    {
        library.clock = [this] { return now; };
    }

    // Runs before any member is destroyed, so the exchanges and the library are still there while
    // sessions close.
    ~Fixture() { lifecycle.CloseAll(); }

    // Runs one step; false with the reason in `error` for one the test does not know.
    bool Run(const QString& step, QString* error)
    {
        // Words are split at single spaces, so an argument cannot contain one. A missing argument
        // reads as an empty string, which lets steps such as "place" go without.
        const QStringList words = step.split(QLatin1Char(' '));
        const QString& verb = words.constFirst();
        const QString arg = words.value(1);
        if (verb == QLatin1String("request")) {
            auto exchange = std::make_unique<SnmpExchange>();
            // Numbers follow the order of the requests: the first is 1 and is called r1 in steps
            // and log.
            exchange->request.uid = quint64(exchanges.size() + 1);
            exchange->request.target = TargetNamed(arg);
            exchange->key = SnmpSession::Key(exchange->request.target);
            // The lifecycle gets a plain pointer. Moving the unique_ptr into the vector afterwards
            // leaves the exchange at the same address, and it stays alive until the fixture ends,
            // even once finished or withdrawn.
            lifecycle.Queue(exchange.get());
            exchanges.push_back(std::move(exchange));
        } else if (verb == QLatin1String("place")) {
            lifecycle.PlaceQueued([] {});
        } else if (verb == QLatin1String("known")) {
            // Stored by peer, not by user, so "known v3 E1" also spares v3new its probe.
            engines.Store(SnmpSession::Peer(TargetNamed(arg)), words.value(2).toLatin1());
        } else if (verb == QLatin1String("probe")) {
            lifecycle.ProbeAnswered(Session(arg), words.value(2).toLatin1());
        } else if (verb == QLatin1String("probe-timeout")) {
            lifecycle.ProbeFailed(Session(arg), SnmpReply::TimedOut(TargetNamed(arg)));
        } else if (verb == QLatin1String("finish-probes")) {
            // Acts on answers noted earlier by "probe" or "probe-timeout"; with none noted, the
            // probe is expected to stay open.
            lifecycle.FinishProbes();
        } else if (verb == QLatin1String("keys") || verb == QLatin1String("no-keys")) {
            // A local list, so Keyed may move sessions to another stage while the loop runs. One
            // step handles all the sessions waiting for keys at that moment.
            const QList<SnmpPooledSession*> keying = lifecycle.Keying();
            for (SnmpPooledSession* session : keying) {
                std::optional<SnmpUserKeys> keys;
                // The password itself serves as the key identity, so the log shows whose keys were
                // used. For "no-keys" the optional stays empty and the requests end with the error
                // text "no keys".
                if (verb == QLatin1String("keys"))
                    keys = SnmpUserKeys{"auth", {}, session->target.authPassword.toLatin1()};
                lifecycle.Keyed(session, keys, QStringLiteral("no keys"));
            }
        } else if (verb == QLatin1String("open-keyed")) {
            lifecycle.OpenKeyed([] {});
        } else if (verb == QLatin1String("answer")) {
            // Only ends the exchange's time on its session; Finish is not called, so a row expects
            // no log line for an answer.
            lifecycle.Ended(Exchange(arg));
        } else if (verb == QLatin1String("unanswered")) {
            // The request went unanswered on its engine: asked again after a probe.
            SnmpExchange* exchange = Exchange(arg);
            // Taken before Ended, so Reprobe gets the session the request went out on whatever
            // Ended does to the exchange.
            SnmpPooledSession* session = exchange->session;
            lifecycle.Ended(exchange);
            lifecycle.Reprobe(exchange, session, SnmpReply::TimedOut(exchange->request.target));
        } else if (verb == QLatin1String("reported")) {
            // Needs a request that has already been sent, since only then does the exchange have a
            // session.
            lifecycle.EngineReported(Exchange(arg)->session);
        } else if (verb == QLatin1String("close-replaced")) {
            lifecycle.CloseReplaced();
        } else if (verb == QLatin1String("withdraw")) {
            lifecycle.Withdraw(Exchange(arg));
        } else if (verb == QLatin1String("at")) {
            // An absolute time in milliseconds, not a step forward from the last one.
            now = arg.toLongLong();
        } else if (verb == QLatin1String("tidy")) {
            lifecycle.Tidy();
        } else if (verb == QLatin1String("close-all")) {
            lifecycle.CloseAll();
        } else if (verb == QLatin1String("limit")) {
            library.limit = arg.toInt();
        } else if (verb == QLatin1String("open-fails")) {
            // Each such step adds one refusal, used up by one open. Any word other than
            // "descriptors" means an ordinary failure.
            library.openFailures << (arg == QLatin1String("descriptors") ? SnmpSession::Failure::Descriptors
                                                                         : SnmpSession::Failure::Other);
        } else if (verb == QLatin1String("probe-unsent")) {
            library.probesSent = false;
        } else {
            *error = QStringLiteral("unknown step: ") + step;
            return false;
        }
        return true;
    }

    // The pool's sessions with their stages, those waiting for a session, and the engine
    // known for v3's agent.
    QString State() const
    {
        // Parts that are empty are left out, so an empty pool with nothing queued and no engine
        // known gives an empty string.
        QStringList parts;
        for (const SnmpPooledSession* session : lifecycle.Pool().All())
            parts << QStringLiteral("%1:%2").arg(ScriptedLibrary::NameOf(session), StageName(session->CurrentStage()));
        QStringList queued;
        // The waiting list also holds requests already tied to a session, such as those behind a
        // probe. They are skipped here, so "queued" means no session has been found yet.
        for (const SnmpExchange* exchange : lifecycle.Waiting())
            if (!exchange->session)
                queued << ScriptedLibrary::NameOf(exchange);
        if (!queued.isEmpty())
            parts << QStringLiteral("queued:") + queued.join(QLatin1Char(','));
        const QByteArray engine = engines.Find(SnmpSession::Peer(TargetNamed(QStringLiteral("v3"))));
        if (!engine.isEmpty())
            parts << QStringLiteral("engine:") + QString::fromLatin1(engine);
        return parts.join(QLatin1Char(' '));
    }

    // The order of these members matters: the lifecycle is given pointers to those above it, so
    // they must be built before it and destroyed after it.
    ScriptedLibrary library;
    SnmpEngineIds engines;
    SnmpUsmUsers users;
    qint64 now = 0;
    std::atomic_bool workDue{false};
    SnmpSessionLifecycle lifecycle;
    std::vector<std::unique_ptr<SnmpExchange>> exchanges;

private:
    static QString StageName(SnmpPooledSession::Stage stage)
    {
        // There is no default case, so a compiler that checks enum switches can point out a stage
        // added later.
        switch (stage) {
        case SnmpPooledSession::Probing:
            return QStringLiteral("Probing");
        case SnmpPooledSession::Keying:
            return QStringLiteral("Keying");
        case SnmpPooledSession::WaitingForUser:
            return QStringLiteral("WaitingForUser");
        case SnmpPooledSession::Ready:
            return QStringLiteral("Ready");
        case SnmpPooledSession::Closing:
            return QStringLiteral("Closing");
        }
        return QString();
    }

    // When the pool holds a closing session and its successor for one target, this must give the
    // successor: a row answers "probe v3 E1" while an older v3 session is still closing.
    SnmpPooledSession* Session(const QString& name) const
    {
        return lifecycle.Pool().Current(SnmpSession::Key(TargetNamed(name)));
    }

    // "r2" becomes index 1. A number never requested makes at() throw instead of reading past the
    // end.
    SnmpExchange* Exchange(const QString& name) const { return exchanges.at(name.mid(1).toInt() - 1).get(); }
};

} // namespace

class TestSnmpSessionLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void transitions_data();
    void transitions();
};

void TestSnmpSessionLifecycle::transitions_data()
{
    // The column names and types must match the QFETCH lines in transitions().
    QTest::addColumn<QStringList>("steps");
    // What the library was asked, in order, and the state after the last step.
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("state");

    // Common start for many rows: the engine is known, so no probe is needed, and r1 is left sent
    // but unanswered. The next request in such a row is therefore r2.
    const QStringList v3Ready{"known v3 E1", "request v3", "place", "keys", "open-keyed"};
    const QStringList v3ReadyAsked{"open v3 E1 first-secret", "send r1 v3"};

    // clang-format off
    QTest::newRow("SNMPv2c opens ready and sends")
        << QStringList{"request v2", "place"}
        << QStringList{"open v2", "send r1 v2"} << "v2:Ready";
    QTest::newRow("SNMPv2c open fails")
        << QStringList{"open-fails other", "request v2", "place"}
        << QStringList{"open v2", "finish r1 open refused"} << "";
    QTest::newRow("SNMPv3 agent unknown: probes")
        << QStringList{"request v3", "place"}
        << QStringList{"open-probe v3 2", "send-probe v3"} << "v3:Probing";
    // r2 neither opens a second probe nor shows as queued: it waits on the session already
    // probing.
    QTest::newRow("second request joins the probe")
        << QStringList{"request v3", "place", "request v3", "place"}
        << QStringList{"open-probe v3 2", "send-probe v3"} << "v3:Probing";
    QTest::newRow("SNMPv3 agent known: keys first")
        << QStringList{"known v3 E1", "request v3", "place"}
        << QStringList{} << "v3:Keying engine:E1";
    QTest::newRow("probe not yet answered stays")
        << QStringList{"request v3", "place", "finish-probes"}
        << QStringList{"open-probe v3 2", "send-probe v3"} << "v3:Probing";
    QTest::newRow("probe answered: engine kept, keys next")
        << QStringList{"request v3", "place", "probe v3 E1", "finish-probes"}
        << QStringList{"open-probe v3 2", "send-probe v3", "close probe v3"} << "v3:Keying engine:E1";
    // E1 was noted first, so neither the timeout nor E2 changes the outcome.
    QTest::newRow("only the probe's first answer counts")
        << QStringList{"request v3", "place", "probe v3 E1", "probe-timeout v3", "probe v3 E2", "finish-probes"}
        << QStringList{"open-probe v3 2", "send-probe v3", "close probe v3"} << "v3:Keying engine:E1";
    QTest::newRow("probe unanswered ends its requests")
        << QStringList{"request v3", "place", "request v3", "place", "probe-timeout v3", "finish-probes"}
        << QStringList{"open-probe v3 2", "send-probe v3", "finish r1 timeout", "finish r2 timeout",
                       "close probe v3"} << "";
    QTest::newRow("probe not sent ends its request")
        << QStringList{"probe-unsent", "request v3", "place", "finish-probes"}
        << QStringList{"open-probe v3 2", "send-probe v3", "finish r1 send refused", "close probe v3"} << "";
    // The log stays empty because the library session is opened only by the separate "open-keyed"
    // step.
    QTest::newRow("keys derived: waits for the user table")
        << QStringList{"known v3 E1", "request v3", "place", "keys"}
        << QStringList{} << "v3:WaitingForUser engine:E1";
    QTest::newRow("no keys ends the requests")
        << QStringList{"known v3 E1", "request v3", "place", "no-keys"}
        << QStringList{"finish r1 no keys"} << "engine:E1";
    QTest::newRow("keyed session opens and sends what waits")
        << v3Ready << v3ReadyAsked << "v3:Ready engine:E1";
    QTest::newRow("keyed session with nothing waiting closes unopened")
        << QStringList{"known v3 E1", "request v3", "place", "withdraw r1", "keys", "open-keyed"}
        << QStringList{} << "engine:E1";
    QTest::newRow("keyed session fails to open")
        << QStringList{"known v3 E1", "request v3", "place", "keys", "open-fails other", "open-keyed"}
        << QStringList{"open v3 E1 first-secret", "finish r1 open refused"} << "engine:E1";
    QTest::newRow("no descriptor and none of ours open: fails")
        << QStringList{"known v3 E1", "request v3", "place", "keys", "open-fails descriptors", "open-keyed"}
        << QStringList{"open v3 E1 first-secret", "finish r1 " + NoDescriptors} << "engine:E1";
    // v2 is busy with r1 and cannot be closed, but it may free a descriptor later, so v3 waits and
    // r2 is not failed.
    QTest::newRow("no descriptor while one of ours is busy: waits")
        << QStringList{"request v2", "place", "known v3 E1", "request v3", "place", "keys",
                       "open-fails descriptors", "open-keyed"}
        << QStringList{"open v2", "send r1 v2", "open v3 E1 first-secret"}
        << "v2:Ready v3:WaitingForUser engine:E1";
    // r2 is answered, so v2b is idle and closes after the refused open. v2 remains open, so r3 is
    // kept, and the next open succeeds because the single scripted refusal is used up.
    QTest::newRow("no descriptor: the idle session makes way, the request waits")
        << QStringList{"request v2", "place", "request v2b", "place", "answer r2", "open-fails descriptors",
                       "request v3b", "place", "place"}
        << QStringList{"open v2", "send r1 v2", "open v2b", "send r2 v2b", "open-probe v3b 2", "close v2b",
                       "open-probe v3b 2", "send-probe v3b"} << "v2:Ready v3b:Probing";
    // Unlike the row above, closing v2 leaves no library session open, so r2 fails at once.
    QTest::newRow("no descriptor: the only idle session closes, the request fails")
        << QStringList{"request v2", "place", "answer r1", "open-fails descriptors", "request v2b", "place"}
        << QStringList{"open v2", "send r1 v2", "open v2b", "close v2", "finish r2 " + NoDescriptors} << "";
    // The end of use counts, not its start: v2b was last used at 20 and v2 at 30, so v2b closes.
    // By sending times, 10 and 0, it would have been v2.
    QTest::newRow("at the limit the idle session used least recently closes")
        << QStringList{"limit 2", "request v2", "place", "at 10", "request v2b", "place", "at 20", "answer r2",
                       "at 30", "answer r1", "request v3b", "place"}
        << QStringList{"open v2", "send r1 v2", "open v2b", "send r2 v2b", "close v2b", "open-probe v3b 2",
                       "send-probe v3b"} << "v2:Ready v3b:Probing";
    QTest::newRow("at the limit with none idle: waits")
        << QStringList{"limit 1", "request v2", "place", "request v2b", "place"}
        << QStringList{"open v2", "send r1 v2"} << "v2:Ready queued:r2";
    QTest::newRow("at the limit, placed once one is idle")
        << QStringList{"limit 1", "request v2", "place", "request v2b", "place", "answer r1", "place"}
        << QStringList{"open v2", "send r1 v2", "close v2", "open v2b", "send r2 v2b"} << "v2b:Ready";
    // The limit of 1 counts open library sessions, not pool entries: the pool holds two sessions
    // here, and only v2 has been opened.
    QTest::newRow("keyed session at the limit with none idle waits")
        << QStringList{"limit 1", "request v2", "place", "known v3 E1", "request v3", "place", "keys", "open-keyed"}
        << QStringList{"open v2", "send r1 v2"} << "v2:Ready v3:WaitingForUser engine:E1";
    // Idle time runs from the answer at 1000, so 60999 makes 59999 ms. Counted from the sending at
    // 0 it would already be past 60000.
    QTest::newRow("idle just short of the idle time stays")
        << QStringList{"request v2", "place", "at 1000", "answer r1", "at 60999", "tidy"}
        << QStringList{"open v2", "send r1 v2"} << "v2:Ready";
    // 61000 - 1000 = 60000 ms, exactly the idle time, which is enough to close.
    QTest::newRow("idle for the idle time closes")
        << QStringList{"request v2", "place", "at 1000", "answer r1", "at 61000", "tidy"}
        << QStringList{"open v2", "send r1 v2", "close v2"} << "";
    QTest::newRow("busy past the idle time stays")
        << QStringList{"request v2", "place", "at 100000", "tidy"}
        << QStringList{"open v2", "send r1 v2"} << "v2:Ready";
    QTest::newRow("unanswered on a learnt engine: closing, probed again without retries")
        << v3Ready + QStringList{"unanswered r1", "place"}
        << v3ReadyAsked + QStringList{"open-probe v3 0", "send-probe v3"} << "v3:Closing v3:Probing";
    QTest::newRow("closing session closes once idle")
        << v3Ready + QStringList{"unanswered r1", "tidy"}
        << v3ReadyAsked + QStringList{"close v3"} << "queued:r1";
    // r2 went out on the same session without a new open, and while it is out the closing session
    // must not be closed under it.
    QTest::newRow("closing session stays while a request is out")
        << v3Ready + QStringList{"request v3", "place", "unanswered r1", "tidy"}
        << v3ReadyAsked + QStringList{"send r2 v3"} << "v3:Closing queued:r1";
    // Learning E1 again shows the old engine was right, so r1 ends with the timeout that was
    // handed to Reprobe.
    QTest::newRow("probe finds the same engine: the failure stands")
        << v3Ready + QStringList{"unanswered r1", "place", "probe v3 E1", "finish-probes"}
        << v3ReadyAsked + QStringList{"open-probe v3 0", "send-probe v3", "close probe v3", "finish r1 timeout"}
        << "v3:Closing v3:Keying engine:E1";
    QTest::newRow("probe finds another engine: asked again")
        << v3Ready + QStringList{"unanswered r1", "tidy", "place", "probe v3 E2", "finish-probes", "keys",
                                 "open-keyed"}
        << v3ReadyAsked + QStringList{"close v3", "open-probe v3 0", "send-probe v3", "close probe v3",
                                      "open v3 E2 first-secret", "send r1 v3"} << "v3:Ready engine:E2";
    QTest::newRow("another engine reported: the session closes, its engine forgotten")
        << v3Ready + QStringList{"reported r1", "close-replaced"}
        << v3ReadyAsked + QStringList{"close v3"} << "";
    QTest::newRow("nothing reported: nothing closes")
        << v3Ready + QStringList{"close-replaced"}
        << v3ReadyAsked << "v3:Ready engine:E1";
    // Both targets are the same user on the same agent with different keys. While v3 is busy with
    // r1, v3new may not open, although its keys are ready.
    QTest::newRow("other keys for the user wait for the open session")
        << v3Ready + QStringList{"request v3new", "place", "keys", "open-keyed"}
        << v3ReadyAsked << "v3:Ready v3new:WaitingForUser engine:E1";
    // The order in the log is the point: v3 closes before v3new opens, so the user's two sets of
    // keys are never in use together.
    QTest::newRow("the idle session makes way for other keys")
        << v3Ready + QStringList{"answer r1", "request v3new", "place", "keys", "open-keyed", "tidy", "open-keyed"}
        << v3ReadyAsked + QStringList{"close v3", "open v3new E1 second-secret", "send r2 v3new"}
        << "v3new:Ready engine:E1";
    // r3 has v3's key but does not join the open session, which would keep v3new waiting. It gets
    // a second v3 session, which starts at its keys because E1 is known.
    QTest::newRow("a session in the way takes no further requests")
        << v3Ready + QStringList{"request v3new", "place", "keys", "open-keyed", "request v3", "place"}
        << v3ReadyAsked << "v3:Closing v3new:WaitingForUser v3:Keying engine:E1";
    // The fixture's destructor calls CloseAll again, so a handle closed here must not be closed a
    // second time.
    QTest::newRow("closing all closes every library session")
        << QStringList{"request v2", "place", "request v3b", "place", "close-all"}
        << QStringList{"open v2", "send r1 v2", "open-probe v3b 2", "send-probe v3b", "close v2", "close probe v3b"}
        << "";
    // clang-format on
}

void TestSnmpSessionLifecycle::transitions()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, asked);
    QFETCH(QString, state);
    // Each row gets a fresh fixture, so no engine, session or time carries over.
    Fixture fixture;
    for (const QString& step : std::as_const(steps)) {
        QString error;
        QVERIFY2(fixture.Run(step, &error), qPrintable(error));
    }
    // Compared while the fixture is still alive, so closings made by its destructor never have to
    // be listed in a row.
    QCOMPARE(fixture.library.log, asked);
    QCOMPARE(fixture.State(), state);
}

// Needs no display, as nothing here uses the GUI.
QTEST_GUILESS_MAIN(TestSnmpSessionLifecycle)
#include "tst_snmpsessionlifecycle.moc"
