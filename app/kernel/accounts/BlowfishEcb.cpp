// OpenSSL 3 marks the low-level Blowfish calls deprecated; the user file format needs
// the raw block function with host-order halves, which only they offer.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "BlowfishEcb.h"

#include <QtEndian>

#include <openssl/blowfish.h>
#include <openssl/crypto.h>

namespace {

// Hands each whole 8-byte block to the cipher as two host-order halves and writes the result back
// in place. A size of 20 gives whole = 20 - 4 = 16, so two blocks change and the last four bytes
// stay.
template <typename Cipher>
void ForEachBlock(QByteArray* data, Cipher cipher)
{
    // The non-const data() detaches a shared QByteArray, so other copies keep their bytes.
    char* bytes = data->data();
    const qsizetype whole = data->size() - data->size() % 8;
    for (qsizetype at = 0; at < whole; at += 8) {
        BF_LONG halves[2] = {qFromLittleEndian<quint32>(bytes + at), qFromLittleEndian<quint32>(bytes + at + 4)};
        cipher(halves);
        qToLittleEndian<quint32>(halves[0], bytes + at);
        qToLittleEndian<quint32>(halves[1], bytes + at + 4);
    }
}

} // namespace

BlowfishEcb::BlowfishEcb(const QByteArray& key)
    : m_key(std::make_unique<BF_KEY>())
{
    BF_set_key(m_key.get(), int(key.size()), reinterpret_cast<const unsigned char*>(key.constData()));
}

BlowfishEcb::~BlowfishEcb()
{
    // The schedule is derived from the key, so it is wiped before the memory is freed; a plain
    // memset here could be optimised away.
    OPENSSL_cleanse(m_key.get(), sizeof(BF_KEY));
}

void BlowfishEcb::EncryptHalves(quint32* left, quint32* right) const
{
    BF_LONG halves[2] = {*left, *right};
    BF_encrypt(halves, m_key.get());
    *left = halves[0];
    *right = halves[1];
}

void BlowfishEcb::Encrypt(QByteArray* data) const
{
    ForEachBlock(data, [this](BF_LONG* halves) { BF_encrypt(halves, m_key.get()); });
}

void BlowfishEcb::Decrypt(QByteArray* data) const
{
    ForEachBlock(data, [this](BF_LONG* halves) { BF_decrypt(halves, m_key.get()); });
}
