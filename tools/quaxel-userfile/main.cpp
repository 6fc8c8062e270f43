// quaxel-userfile: writes a user file from accounts given on the command line.
// Passwords are read from standard input, one line per account in the order given,
// so they never show in a process listing.

#include "AccountParams.h"
#include "InstallationSettings.h"
#include "Text8Bit.h"
#include "UserFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QTextStream>

#include <cstdio>

namespace {

// One stream for the whole program, made on first use.
QTextStream& Err()
{
    static QTextStream stream(stderr);
    return stream;
}

int Fail(const QString& message)
{
    Err() << "quaxel-userfile: " << message << Qt::endl;
    return 1;
}

// Used for names and passwords alike. In a name the ":" cannot occur any more, since the argument
// was split there; for a password this is the only check for it.
bool IsStorable(const QString& text)
{
    return Text8Bit::CanEncode(text) && !text.contains(QLatin1Char(':')) && !text.contains(QLatin1Char(';'));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes userdata.bf into the program folder from accounts NAME:ROLE (role 1 to 5).\n"
                       "Reads one password line per account from standard input, in the order given."));
    parser.addHelpOption();
    const QCommandLineOption folderOption(
        QStringLiteral("program-dir"),
        QStringLiteral("Program folder: holds installation.ini and receives userdata.bf."), QStringLiteral("folder"));
    const QCommandLineOption firstRunOption(
        QStringLiteral("first-run"),
        QStringLiteral("Add the marker account that starts the program's first-run path."));
    parser.addOption(folderOption);
    parser.addOption(firstRunOption);
    parser.addPositionalArgument(QStringLiteral("accounts"), QStringLiteral("NAME:ROLE ..."));
    // Ends the program itself on --help or an unknown option, so the code below sees only options
    // that were declared.
    parser.process(app);

    if (!parser.isSet(folderOption))
        return Fail(QStringLiteral("--program-dir is required"));
    const QString folder = parser.value(folderOption);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return Fail(QStringLiteral("no accounts given"));

    // Fetched before any password is read, so that a wrong folder is reported without waiting for
    // input.
    QString passphrase;
    if (!InstallationSettings::UserFilePassphrase(folder, &passphrase))
        return Fail(QStringLiteral("the passphrase in %1 is not ten decimal digits")
                        .arg(QDir(folder).filePath(QLatin1String(InstallationSettings::FileName))));

    // Sorted by name, so the accounts reach the encoder in that order and not as typed. Passwords
    // are still matched by argument order, because each is read inside the loop over the
    // arguments.
    QMap<QString, AccountParams> accounts;
    QTextStream in(stdin);
    for (const QString& argument : arguments) {
        const QStringList fields = argument.split(QLatin1Char(':'));
        bool numeric = false;
        // "anna:3" gives two fields and role 3. "anna" and "anna:3:x" have the wrong number of
        // fields, and "anna:x" leaves numeric false; the check below refuses all three.
        const int role = fields.size() == 2 ? fields[1].toInt(&numeric) : 0;
        if (fields.size() != 2 || fields[0].isEmpty() || !numeric || role < UserRoleGuest || role > UserRoleRoot)
            return Fail(QStringLiteral("\"%1\" is not NAME:ROLE with a role from 1 to 5").arg(argument));
        const QString& name = fields[0];
        // The marker's name is reserved: an account of that name would be replaced when
        // --first-run inserts the marker below.
        if (!IsStorable(name) || name == QLatin1String(UserFile::FirstRunMarker))
            return Fail(QStringLiteral("the account name \"%1\" cannot be stored").arg(name));
        if (accounts.contains(name))
            return Fail(QStringLiteral("the account \"%1\" is given twice").arg(name));
        QString password;
        // Fails only at the end of the input; an empty line still counts as this account's line.
        // Nothing has been written at this point, so a failure here leaves the folder as it was.
        if (!in.readLineInto(&password))
            return Fail(QStringLiteral("no password line for the account \"%1\"").arg(name));
        if (!IsStorable(password))
            return Fail(QStringLiteral("the password of \"%1\" holds \":\", \";\" or a character "
                                       "without a CP1251 byte")
                            .arg(name));
        AccountParams account;
        account.SetName(name);
        account.SetPassword(password);
        account.role = role;
        accounts.insert(name, account);
    }
    // The marker gets a name only; its password and role keep the defaults of AccountParams.
    if (parser.isSet(firstRunOption)) {
        AccountParams marker;
        marker.SetName(QLatin1String(UserFile::FirstRunMarker));
        accounts.insert(marker.GetName(), marker);
    }

    // Holds pointers into the map, which must stay alive and unchanged until Encode returns.
    QList<const AccountParams*> ordered;
    for (const AccountParams& account : std::as_const(accounts))
        ordered.append(&account);
    const QByteArray bytes = UserFile::Encode(ordered, UserFile::StretchKey(passphrase));
    // An empty result means the encoder refused the accounts; leaving before Write keeps an
    // existing user file from being replaced by nothing.
    if (bytes.isEmpty())
        return Fail(QStringLiteral("the accounts make no valid user file"));
    const QString path = QDir(folder).filePath(QLatin1String(UserFile::FileName));
    if (!UserFile::Write(path, bytes))
        return Fail(QStringLiteral("cannot write %1").arg(path));
    return 0;
}
