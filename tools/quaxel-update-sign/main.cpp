// quaxel-update-sign: the update signing key and the signatures of the release list.
//   quaxel-update-sign genkey <key file>
//       writes a new Ed25519 private key (PEM, readable only by its owner; an existing
//       file is never replaced) and prints the public key for the build setting
//       QUAXEL_UPDATE_PUBLIC_KEY.
//   quaxel-update-sign sign <key file> <file> <version>
//       prints the signature of <file> as the release <version>, for "ReleaseSignature"
//       or the patch entry's "signature" in Patches.ini.
// Keys are only ever read from and written to files, never passed as arguments.

#include "UpdateFileName.h"
#include "UpdateSignature.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// One deleter for the three OpenSSL types used here; the overload follows from the pointer type.
// Each object sits in a unique_ptr with it, so the early error returns below need no cleanup of
// their own.
struct OpenSslFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// Returns the exit code, so that a caller can report and leave in one statement. Messages go to
// standard error, which leaves standard output to the key or signature alone.
int Fail(const QString& message)
{
    QTextStream(stderr) << "quaxel-update-sign: " << message << Qt::endl;
    return 1;
}

int Usage()
{
    return Fail(QStringLiteral("usage: quaxel-update-sign genkey <key file>\n"
                               "       quaxel-update-sign sign <key file> <file> <version>"));
}

int GenerateKey(const QString& keyFile)
{
    const std::unique_ptr<EVP_PKEY, OpenSslFree> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key)
        return Fail(QStringLiteral("cannot generate a key"));
    const QByteArray path = QFile::encodeName(keyFile);
    // O_EXCL makes the open fail if the path exists, even as a symbolic link, so an older key is
    // never overwritten. The mode is given at creation, so there is no moment at which others
    // could open the file.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail(QStringLiteral("cannot create %1 (it must not exist yet)").arg(keyFile));
    // BIO_CLOSE hands the descriptor to the BIO, which closes it when freed. Without a BIO the
    // descriptor still belongs to this function, hence the separate close below.
    const std::unique_ptr<BIO, OpenSslFree> out(BIO_new_fd(fd, BIO_CLOSE));
    // The order matters: the BIO is flushed before fsync, which can only bring to disk what has
    // reached the descriptor. The null cipher writes the key unencrypted, so the file's mode is
    // what restricts access to it.
    const bool written = out
                         && PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1
                         && BIO_flush(out.get()) == 1 && ::fsync(fd) == 0;
    if (!out)
        ::close(fd);
    // A partial file left behind would make the next genkey with this path fail on O_EXCL.
    if (!written) {
        ::unlink(path.constData());
        return Fail(QStringLiteral("cannot write %1").arg(keyFile));
    }
    unsigned char raw[UpdateSignature::PublicKeySize];
    // Goes in as the room in the buffer and comes back as the length written; any other length
    // than the full key is an error.
    size_t rawSize = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key.get(), raw, &rawSize) != 1 || rawSize != sizeof raw)
        return Fail(QStringLiteral("cannot read the public key"));
    QTextStream(stdout) << QByteArray(reinterpret_cast<const char*>(raw), int(rawSize)).toBase64() << Qt::endl;
    return 0;
}

// Returns null alike for a file that cannot be opened, one that holds no readable PEM key and a
// key of another type; the caller has one message for them all.
std::unique_ptr<EVP_PKEY, OpenSslFree> ReadPrivateKey(const QString& keyFile)
{
    const std::unique_ptr<BIO, OpenSslFree> in(BIO_new_file(QFile::encodeName(keyFile).constData(), "r"));
    if (!in)
        return nullptr;
    std::unique_ptr<EVP_PKEY, OpenSslFree> key(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}

int Sign(const QString& keyFile, const QString& filePath, const QString& version)
{
    // Only the last part of the path is signed: for "out/a.zip" the statement holds "a.zip", so
    // the file must be published under the name it has here.
    const QString name = QFileInfo(filePath).fileName();
    if (!IsUpdateFileName(name))
        return Fail(QStringLiteral("%1: the program accepts only names of letters, digits, \".\", \"_\" and \"-\", "
                                   "starting with a letter or digit, at most 128 characters")
                        .arg(name));
    // Refuses every control character, a tab as well as a line break. An empty version passes this
    // loop untouched and is caught by the check after it.
    for (const QChar c : version) {
        if (c.category() == QChar::Other_Control)
            return Fail(QStringLiteral("the version must be one line"));
    }
    if (version.isEmpty())
        return Fail(QStringLiteral("the version is empty"));
    const auto key = ReadPrivateKey(keyFile);
    if (!key)
        return Fail(QStringLiteral("%1 is not an Ed25519 private key in PEM form").arg(keyFile));
    QFile file(filePath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return Fail(QStringLiteral("cannot read %1").arg(filePath));
    // Hashing has read the file to its end, so pos() is the number of bytes hashed, 1000 for a
    // file of 1000 bytes. Size and hash thus come from the same pass over the file.
    const QByteArray statement = UpdateSignature::Statement(name, version, file.pos(), hash.result());

    const std::unique_ptr<EVP_MD_CTX, OpenSslFree> context(EVP_MD_CTX_new());
    unsigned char signature[UpdateSignature::SignatureSize];
    size_t signatureSize = sizeof signature;
    // Ed25519 does its own hashing, so the digest argument must stay null, and OpenSSL signs with
    // it only in one call over the whole message, not in update steps.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), signature, &signatureSize,
                          reinterpret_cast<const unsigned char*>(statement.constData()), size_t(statement.size()))
               != 1)
        return Fail(QStringLiteral("cannot sign %1").arg(filePath));
    QTextStream(stdout) << QByteArray(reinterpret_cast<const char*>(signature), int(signatureSize)).toBase64()
                        << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // The count includes the command word, so "genkey k.pem" has two arguments. A missing or
    // surplus argument ends in the usage text instead of being ignored.
    if (arguments.size() == 2 && arguments.at(0) == QStringLiteral("genkey"))
        return GenerateKey(arguments.at(1));
    if (arguments.size() == 4 && arguments.at(0) == QStringLiteral("sign"))
        return Sign(arguments.at(1), arguments.at(2), arguments.at(3));
    return Usage();
}
