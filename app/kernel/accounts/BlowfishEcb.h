#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

struct bf_key_st;

// Blowfish in ECB mode as the user file uses it: each 8-byte block is two 32-bit
// halves stored little-endian (the published vectors use big-endian halves).
class BlowfishEcb
{
public:
    // Runs the key schedule over the given key bytes (1 to 72 of them).
    explicit BlowfishEcb(const QByteArray& key);
    ~BlowfishEcb();
    BlowfishEcb(const BlowfishEcb&) = delete;
    BlowfishEcb& operator=(const BlowfishEcb&) = delete;

    void EncryptHalves(quint32* left, quint32* right) const;
    // Whole 8-byte blocks from the start, in place; a shorter tail is left as it is.
    void Encrypt(QByteArray* data) const;
    void Decrypt(QByteArray* data) const;

private:
    std::unique_ptr<bf_key_st> m_key;
};
