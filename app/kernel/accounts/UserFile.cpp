/*
 * Converts between account records and the bytes of the user file, and writes those bytes to disk.
 * Encode joins the records, pads them, enciphers them and then expands the line ends; Decode
 * undoes these steps in reverse order, so a change to one has to be mirrored in the other. Both
 * need the key text that StretchKey derives from the passphrase. With no checksum in the format, a
 * wrong key shows only in records that RecordToAccount rejects.
 */
#include "UserFile.h"

#include "BlowfishEcb.h"
#include "Text8Bit.h"
#include "UserRole.h"

#include <QSaveFile>
#include <QStringList>
#include <QtEndian>

namespace {

constexpr int FileKeySize = 56;
constexpr int StretchRounds = 7;

BlowfishEcb FileCipher(const QString& keyText)
{
    // Key texts with a zero byte came out shorter; the schedule always takes 56 bytes.
    QByteArray key = Text8Bit::Encode(keyText).left(FileKeySize);
    // A key text of 50 bytes gets six zero bytes, one of 56 gets none.
    key.append(FileKeySize - key.size(), '\0');
    return BlowfishEcb(key);
}

QByteArray ExpandLineEnds(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.count('\n'));
    for (const char byte : bytes) {
        if (byte == '\n')
            out.append('\r');
        out.append(byte);
    }
    return out;
}

QByteArray CollapseLineEnds(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        // Only a CR directly before an LF is dropped, which makes the pair of functions lossless.
        // Enciphered bytes 0D 0A are stored as 0D 0D 0A; here the first 0D is kept, the second is
        // dropped, and 0D 0A comes back.
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
            continue;
        out.append(bytes[at]);
    }
    return out;
}

} // namespace

QString UserFile::StretchKey(const QString& passphrase)
{
    const QByteArray p = Text8Bit::Encode(passphrase);
    const BlowfishEcb cipher(p);
    // Only the first eight bytes serve as the starting block; a shorter passphrase would be filled
    // up with zero bytes.
    const QByteArray start = p.leftJustified(8, '\0');
    quint32 left = qFromLittleEndian<quint32>(start.constData());
    quint32 right = qFromLittleEndian<quint32>(start.constData() + 4);
    QByteArray stretched(FileKeySize, '\0');
    for (int round = 0; round < StretchRounds; ++round) {
        // The halves carry over, so each round enciphers the previous result. Seven rounds of
        // eight bytes fill the 56 bytes exactly.
        cipher.EncryptHalves(&left, &right);
        qToLittleEndian<quint32>(left, stretched.data() + round * 8);
        qToLittleEndian<quint32>(right, stretched.data() + round * 8 + 4);
    }
    // The key text ends before the first zero byte: a zero at index 20 leaves 20 bytes, which
    // FileCipher fills up to 56 again.
    const qsizetype zero = stretched.indexOf('\0');
    return Text8Bit::Decode(zero < 0 ? stretched : stretched.left(zero));
}

// Nothing is escaped, so names and passwords must be free of ':' and ';', the separators on which
// reading splits.
QString UserFile::AccountToRecord(const AccountParams& account)
{
    return account.GetName() + QLatin1Char(':') + account.GetPassword() + QLatin1Char(':')
           + QString::number(account.role);
}

bool UserFile::RecordToAccount(const QString& record, AccountParams* account)
{
    const QStringList fields = record.split(QLatin1Char(':'));
    // The password field is not tested, because an empty password is valid.
    if (fields.size() != 3 || fields[0].isEmpty() || fields[2].isEmpty())
        return false;
    // Text that is no number reads as role 0; a number outside the roles is damage,
    // since a role beyond root's would pass every role check.
    bool isNumber = false;
    const int role = fields[2].toInt(&isNumber);
    if (isNumber && (role < UserRoleNobody || role > UserRoleRoot))
        return false;
    account->SetName(fields[0]);
    account->SetPassword(fields[1]);
    account->role = isNumber ? role : UserRoleNobody;
    return true;
}

QByteArray UserFile::Encode(const QList<const AccountParams*>& accounts, const QString& keyText)
{
    QStringList records;
    for (const AccountParams* account : accounts)
        records.append(AccountToRecord(*account));
    QByteArray bytes = Text8Bit::Encode(records.join(QLatin1Char(';')));
    if (bytes.size() < 4)
        return QByteArray();
    // At least one space is added: 13 bytes get 3 and become 16, while 16 bytes get 8 and become
    // 24. Decode trims them off again.
    bytes.append(8 - bytes.size() % 8, ' ');
    FileCipher(keyText).Encrypt(&bytes);
    return ExpandLineEnds(bytes);
}

QList<AccountParams> UserFile::Decode(const QByteArray& fileBytes, const QString& keyText)
{
    // This has to come before the cut to whole blocks, because the added CR bytes shift the block
    // boundaries.
    QByteArray bytes = CollapseLineEnds(fileBytes);
    // A damaged file may end in a partial block: it cannot be deciphered, so it is dropped.
    bytes.truncate(bytes.size() - bytes.size() % 8);
    FileCipher(keyText).Decrypt(&bytes);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QList<AccountParams> accounts;
    const QStringList records = Text8Bit::Decode(bytes).trimmed().split(QLatin1Char(';'));
    for (const QString& record : records) {
        AccountParams account;
        if (RecordToAccount(record, &account))
            accounts.append(account);
    }
    return accounts;
}

bool UserFile::Write(const QString& path, const QByteArray& fileBytes)
{
    QSaveFile file(path);
    // Unbuffered: a write cut short by a full disk must fail here, not be committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Access is narrowed before the first byte of content is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(fileBytes) != fileBytes.size()) {
        file.cancelWriting();
        return false;
    }
    // The old file stays in place until this call; the failing returns above leave it unchanged.
    return file.commit();
}
