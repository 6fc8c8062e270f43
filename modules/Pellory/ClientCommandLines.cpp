/*
 * Loads the two templates from the settings store, lets the dialog change them in memory and
 * writes them back on Save. ExpandCmdLine stands apart from that state and turns a template into a
 * program and its arguments.
 */
#include "ClientCommandLines.h"

#include "CDialog_Settings.h"
#include "IKernel.h"
#include "ProgramFolder.h"

#include <QProcess>
#include <QSettings>

namespace {

const QString TelnetKey = QStringLiteral("Pellory/TelnetClientCmdLine");
const QString SSHKey = QStringLiteral("Pellory/SSHClientCmdLine");

// "%AppPath%" is expanded in the defaults only: a stored line keeps what was typed.
QString LoadLine(const QSettings& store, const QString& key, QString fallback)
{
    fallback.replace(QStringLiteral("%AppPath%"), ProgramFolder::Path());
    // The default given to value() covers a missing key; the check below covers a key stored with
    // an empty line.
    const QString line = store.value(key, fallback).toString();
    return line.isEmpty() ? fallback : line;
}

} // namespace

ClientCommandLines::ClientCommandLines(const QString& telnetDefault, const QString& sshDefault)
{
    const QSettings store;
    telnetCmdLine = LoadLine(store, TelnetKey, telnetDefault);
    sshCmdLine = LoadLine(store, SSHKey, sshDefault);
}

void ClientCommandLines::Save() const
{
    QSettings store;
    store.setValue(TelnetKey, telnetCmdLine);
    store.setValue(SSHKey, sshCmdLine);
    // Writes the values out now, so that the status read next tells whether that worked.
    store.sync();
    if (store.status() != QSettings::NoError)
        qWarning("The client command lines could not be written to %s", qPrintable(store.fileName()));
}

QString ClientCommandLines::GetTelnetCmdLine() const
{
    return telnetCmdLine;
}

QString ClientCommandLines::GetSSHCmdLine() const
{
    return sshCmdLine;
}

void ClientCommandLines::EditSettings(IKernel* kernel)
{
    CDialog_Settings dialog(this, kernel->GetMainWindow());
    dialog.exec();
}

QStringList ClientCommandLines::ExpandCmdLine(const QString& commandLine, const QHostAddress& address, int port)
{
    QStringList parts = QProcess::splitCommand(commandLine);
    const QString addressText = address.toString();
    const QString portText = QString::number(port);
    // With port 22, the line "C:/My Tools/client" -p $Port becomes the three parts C:/My
    // Tools/client, -p and 22. The address and port are replaced wherever they occur within a
    // part.
    for (QString& part : parts) {
        part.replace(QStringLiteral("$IPAddress"), addressText);
        part.replace(QStringLiteral("$Port"), portText);
    }
    return parts;
}
