#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

class IKernel;

// The Telnet and SSH client command lines: templates in which "$IPAddress" and "$Port"
// stand for the device's address and port. Read from the settings store when built;
// written back by Save.
class ClientCommandLines
{
public:
    // The defaults, with "%AppPath%" standing for the program's folder, serve where the
    // store holds no line or an empty one.
    ClientCommandLines(const QString& telnetDefault, const QString& sshDefault);

    void Save() const;

    QString GetTelnetCmdLine() const;
    QString GetSSHCmdLine() const;
    // Runs the settings dialog on the two lines.
    void EditSettings(IKernel* kernel);

    // The program and its arguments: the line is split at blanks (double quotes group a
    // part that holds blanks) before the placeholders are replaced, so a replaced value
    // stays inside its own part. Empty for a blank line.
    static QStringList ExpandCmdLine(const QString& commandLine, const QHostAddress& address, int port);

    QString telnetCmdLine;
    QString sshCmdLine;
};
