/*
 * Holds the settings as members between one read from QSettings and one write back, so a change
 * made by a setter reaches the store late but the rest of the program at once. Read() replaces
 * missing or out-of-range entries with usable values. The setters for the configuration name and
 * the trap port also act through the kernel, changing the window title and the listening port;
 * before SetKernel() they just store the value. The syslog fields share a mutex and the request
 * numbers are atomic, because other threads read them.
 */
#include "CSettings.h"

#include "CSettingsDialog.h"
#include "IKernel.h"
#include "ISNMP.h"
#include "ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QObject>
#include <QSettings>

#include <algorithm>

namespace {

// The settings store's diagnostics.
Q_LOGGING_CATEGORY(lcSettings, "quaxel.settings")

const char* const keyEventLogFileName = "EventLogFileName";
const char* const keyEventLogAutoSave = "EventLogAutoSave";
const char* const keyLastConfigFileName = "LastConfigFileName";
const char* const keyLastConfigAutoLoad = "LastConfigAutoLoad";
const char* const keyLastConfigAutoSave = "LastConfigAutoSave";
const char* const keyTrapPort = "SNMP/TrapPort";
const char* const keyRequestRetryCount = "SNMP/RequestRetryCount";
const char* const keyRequestTimeout = "SNMP/RequestTimeout";
const char* const keySyslogUse = "Syslog_Use";
const char* const keySyslogServerAddress = "Syslog_ServerAddress";
const char* const keySyslogPort = "Syslog_Port";
// One key per accepted command line, named by the digest of the line.
const char* const groupAcceptedCommandLines = "AcceptedCommandLines";

// Text that is no number reads as 0; numbers beyond int still clamp to the nearer end.
int ReadClamped(const QSettings& store, const char* key, int defaultValue, int low, int high)
{
    // Read as 64 bits and clamped before narrowing: for the trap port a stored 70000 gives 65535,
    // and text such as abc becomes 0 and then 1.
    const qlonglong value = store.value(QLatin1String(key), defaultValue).toLongLong();
    return int(std::clamp<qlonglong>(value, low, high));
}

// A missing key counts as on. Write() stores these switches as 0 or 1, which is the form expected
// here.
bool ReadSwitch(const QSettings& store, const char* key)
{
    return store.value(QLatin1String(key), 1).toInt() != 0;
}

QString WithForwardSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The digest covers the exact text, so one more space or another letter case makes a different
// command line that has to be accepted anew.
QString CommandLineDigest(const QString& commandLine)
{
    return QString::fromLatin1(QCryptographicHash::hash(commandLine.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Cuts off the folder and the last extension: cfg/site.v2.xml gives site.v2. Without a slash
// lastIndexOf() returns -1, so mid(0) keeps the whole name.
QString BaseName(const QString& path)
{
    QString name = QDir::fromNativeSeparators(path);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace

CSettings::CSettings()
{
    Read();
}

CSettings::~CSettings()
{
    Write();
}

void CSettings::SetKernel(IKernel* kernel)
{
    m_kernel = kernel;
}

void CSettings::Read()
{
    const QString programFolder = ProgramFolder::Path();
    const QString defaultEventLog = programFolder + QStringLiteral("/Events.log");
    // A QSettings built without arguments finds its place by the organization and application
    // names, which must therefore be set before this object is created.
    QSettings store;
    if (store.status() == QSettings::FormatError)
        qCWarning(lcSettings, "Settings file %s is damaged; unreadable entries take their defaults",
                  qPrintable(store.fileName()));

    m_eventLogFileName =
        WithForwardSlashes(store.value(QLatin1String(keyEventLogFileName), defaultEventLog).toString());
    // The default given to value() covers a missing key; this covers a key stored with empty text.
    if (m_eventLogFileName.isEmpty())
        m_eventLogFileName = defaultEventLog;
    m_eventLogAutoSave = ReadSwitch(store, keyEventLogAutoSave);
    m_lastConfigFileName = WithForwardSlashes(store.value(QLatin1String(keyLastConfigFileName), QString()).toString());
    m_lastConfigAutoLoad = ReadSwitch(store, keyLastConfigAutoLoad);
    m_lastConfigAutoSave = ReadSwitch(store, keyLastConfigAutoSave);

    const QString mibFolder = programFolder + QStringLiteral("/MIBs/");
    QStringList mibFolders;
    for (const char* folder : {"iana", "ietf", "irtf", "tubs", "custom"})
        mibFolders.append(mibFolder + QLatin1String(folder));
    m_mibSearchFolders = mibFolders;
    m_mibSearchPath = mibFolders.join(QLatin1Char(';'));
    m_preloadedMIBFiles = QStringList{programFolder + QStringLiteral("/MIBs/custom/ZELVANE-SOFTWARE-MIB.mib")};

    m_trapPort = ReadClamped(store, keyTrapPort, 162, 1, 65535);
    m_requestRetryCount = ReadClamped(store, keyRequestRetryCount, 1, 0, 10);
    m_requestTimeout = ReadClamped(store, keyRequestTimeout, 5000, 100, 20000);
    m_syslogUse = store.value(QLatin1String(keySyslogUse), false).toBool();
    m_syslogServerAddress = store.value(QLatin1String(keySyslogServerAddress), QString()).toString();
    m_syslogPort = quint16(ReadClamped(store, keySyslogPort, 514, 1, 65535));

    store.beginGroup(QLatin1String(groupAcceptedCommandLines));
    // A digest counts when its value is true, so an entry set to false in the store is not
    // accepted.
    for (const QString& digest : store.childKeys()) {
        if (store.value(digest).toBool())
            m_acceptedCommandLines.insert(digest);
    }
    store.endGroup();
}

// No other thread runs any more when this is called, so the syslog lock is not taken.
void CSettings::Write()
{
    // Writes the same keys that Read() uses, with the same types. The MIB folders and the
    // preloaded files are not stored, since Read() builds them from the program folder.
    QSettings store;
    store.setValue(QLatin1String(keyEventLogFileName), m_eventLogFileName);
    store.setValue(QLatin1String(keyEventLogAutoSave), int(m_eventLogAutoSave));
    store.setValue(QLatin1String(keyLastConfigFileName), m_lastConfigFileName);
    store.setValue(QLatin1String(keyLastConfigAutoLoad), int(m_lastConfigAutoLoad));
    store.setValue(QLatin1String(keyLastConfigAutoSave), int(m_lastConfigAutoSave));
    store.setValue(QLatin1String(keyTrapPort), m_trapPort.load());
    store.setValue(QLatin1String(keyRequestRetryCount), m_requestRetryCount.load());
    store.setValue(QLatin1String(keyRequestTimeout), m_requestTimeout.load());
    store.setValue(QLatin1String(keySyslogUse), m_syslogUse);
    store.setValue(QLatin1String(keySyslogServerAddress), m_syslogServerAddress);
    store.setValue(QLatin1String(keySyslogPort), int(m_syslogPort));
    // Only ever added to: lines accepted meanwhile in another run of the program stay.
    store.beginGroup(QLatin1String(groupAcceptedCommandLines));
    for (const QString& digest : std::as_const(m_acceptedCommandLines))
        store.setValue(digest, true);
    store.endGroup();
    // Forces the write now, so that status() below tells whether it succeeded; otherwise the data
    // might still be pending.
    store.sync();
    if (store.status() == QSettings::AccessError)
        qCWarning(lcSettings, "Settings could not be written to %s", qPrintable(store.fileName()));
}

QString CSettings::GetEventLogFileName()
{
    return m_eventLogFileName;
}

bool CSettings::GetEventLogAutoSave()
{
    return m_eventLogAutoSave;
}

QString CSettings::GetLastConfigFileName()
{
    return m_lastConfigFileName;
}

// The name is kept as given. The title shows it without folder and extension, or the text for a
// new configuration when the path is empty.
void CSettings::SetLastConfigFileName(QString path)
{
    m_lastConfigFileName = path;
    if (!m_kernel)
        return;
    m_kernel->SetWindowTitle(path.isEmpty() ? QObject::tr("<Новая конфигурация>") : BaseName(path));
}

bool CSettings::GetLastConfigAutoLoad()
{
    return m_lastConfigAutoLoad;
}

bool CSettings::GetLastConfigAutoSave()
{
    return m_lastConfigAutoSave;
}

QString CSettings::GetMIBSearchPath()
{
    return m_mibSearchPath;
}

QStringList CSettings::GetMIBSearchFolders() const
{
    return m_mibSearchFolders;
}

QStringList CSettings::GetPreloadedMIBFiles()
{
    return m_preloadedMIBFiles;
}

int CSettings::GetTrapPort()
{
    return m_trapPort;
}

// Passes the port on to a running SNMP service, which reopens its listener. Without a kernel or a
// service the stored value is enough, as CSnmp::Init() asks for it.
void CSettings::SetTrapPort(int port)
{
    m_trapPort = port;
    ISNMP* snmp = m_kernel ? m_kernel->GetSNMP() : nullptr;
    if (snmp)
        snmp->SetTrapListenPort(port);
}

int CSettings::GetRequestRetryCount()
{
    return m_requestRetryCount;
}

// Takes the number unchecked, so the caller has to keep it in range. It applies to requests
// prepared from now on; those already submitted carry their own copy.
void CSettings::SetRequestRetryCount(int count)
{
    m_requestRetryCount = count;
}

int CSettings::GetRequestTimeout()
{
    return m_requestTimeout;
}

void CSettings::SetRequestTimeout(int milliseconds)
{
    m_requestTimeout = milliseconds;
}

// Runs modally and hands this object to the dialog, which calls the setters itself on OK; nothing
// needs to be copied back afterwards.
void CSettings::EditSettings()
{
    CSettingsDialog dialog(this, m_kernel ? m_kernel->GetMainWindow() : nullptr);
    dialog.exec();
}

bool CSettings::IsCommandLineAccepted(QString commandLine)
{
    return m_acceptedCommandLines.contains(CommandLineDigest(commandLine));
}

// Remembered in memory until Write() stores it; accepting the same line twice changes nothing
// because the set holds a digest once.
void CSettings::AcceptCommandLine(QString commandLine)
{
    m_acceptedCommandLines.insert(CommandLineDigest(commandLine));
}

SyslogParams CSettings::GetSyslogParams()
{
    // The three fields are copied under one lock, so a reader does not get a new address together
    // with an old port.
    QMutexLocker lock(&m_syslogMutex);
    return SyslogParams{m_syslogUse, m_syslogServerAddress, m_syslogPort};
}

void CSettings::SetSyslogParams(const SyslogParams& params)
{
    QMutexLocker lock(&m_syslogMutex);
    m_syslogUse = params.use;
    m_syslogServerAddress = params.serverAddress;
    m_syslogPort = params.port;
}

// Stored as given; backslashes in the name turn into forward slashes at the next Read().
void CSettings::SetEventLogFileName(QString name)
{
    m_eventLogFileName = name;
}

void CSettings::SetEventLogAutoSave(bool on)
{
    m_eventLogAutoSave = on;
}

void CSettings::SetLastConfigAutoLoad(bool on)
{
    m_lastConfigAutoLoad = on;
}

void CSettings::SetLastConfigAutoSave(bool on)
{
    m_lastConfigAutoSave = on;
}
