#include "services/TextCipher.h"

#include "services/Ice.h"

#include <botan/block_cipher.h>
// RC4 is offered for texts written with it; its weakness is shown in the dialog.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <crypto++/arc4.h>
#include <crypto++/blowfish.h>
#include <crypto++/cast.h>
#include <crypto++/des.h>
#include <crypto++/idea.h>
#include <crypto++/misc.h>
#include <crypto++/rc2.h>
#include <crypto++/rijndael.h>
#include <crypto++/serpent.h>
#include <crypto++/sha.h>
#include <crypto++/tea.h>
#include <crypto++/twofish.h>

#include <array>
#include <cstring>

namespace Korvex {

const QList<TCipherMethodInfo> &CipherMethods()
{
    static const QList<TCipherMethodInfo> methods = {
        {TCipherMethod::Blowfish, "Blowfish", 448, false}, {TCipherMethod::Cast128, "Cast128", 128, false},
        {TCipherMethod::Des, "DES", 64, true},             {TCipherMethod::TripleDes, "3DES", 192, false},
        {TCipherMethod::Ice, "Ice", 64, true},             {TCipherMethod::ThinIce, "Thin Ice", 64, true},
        {TCipherMethod::Ice2, "Ice2", 128, false},         {TCipherMethod::Idea, "IDEA", 128, false},
        {TCipherMethod::Misty1, "Misty1", 128, false},     {TCipherMethod::Rc2, "RC2", 1024, false},
        {TCipherMethod::Rc4, "RC4", 2048, true},           {TCipherMethod::Rijndael, "Rijndael", 256, false},
        {TCipherMethod::Serpent, "Serpent", 256, false},   {TCipherMethod::Tea, "Tea", 128, true},
        {TCipherMethod::Twofish, "Twofish", 256, false},
    };
    return methods;
}

const TCipherMethodInfo &CipherMethodInfo(TCipherMethod method)
{
    return CipherMethods()[int(method)];
}

namespace {

using TDigest = std::array<uint8_t, CryptoPP::SHA1::DIGESTSIZE>;

// "Encrypt one block": all that cipher feedback needs of a block cipher.
class TBlockEncryptor {
public:
    virtual ~TBlockEncryptor() = default;
    virtual int BlockSize() const = 0;
    virtual void EncryptBlock(const uint8_t *in, uint8_t *out) = 0;
};

template <class TCipher>
class TCryptoppBlock final : public TBlockEncryptor {
public:
    TCryptoppBlock(const uint8_t *key, size_t size) : FCipher(key, size) {}
    TCryptoppBlock(const uint8_t *key, size_t size, int effectiveBits) : FCipher(key, size, effectiveBits) {}
    int BlockSize() const override { return int(FCipher.BlockSize()); }
    void EncryptBlock(const uint8_t *in, uint8_t *out) override { FCipher.ProcessBlock(in, out); }

private:
    typename TCipher::Encryption FCipher; // its destructor wipes the key schedule
};

class TIceBlock final : public TBlockEncryptor {
public:
    TIceBlock(int level, const uint8_t *key) : FCipher(level) { FCipher.SetKey(key); }
    int BlockSize() const override { return 8; }
    void EncryptBlock(const uint8_t *in, uint8_t *out) override { FCipher.EncryptBlock(in, out); }

private:
    TIceCipher FCipher;
};

class TBotanBlock final : public TBlockEncryptor {
public:
    TBotanBlock(const char *name, const uint8_t *key, size_t size)
        : FCipher(Botan::BlockCipher::create_or_throw(name))
    {
        FCipher->set_key(key, size);
    }
    ~TBotanBlock() override { FCipher->clear(); }
    int BlockSize() const override { return int(FCipher->block_size()); }
    void EncryptBlock(const uint8_t *in, uint8_t *out) override { FCipher->encrypt_n(in, out, 1); }

private:
    std::unique_ptr<Botan::BlockCipher> FCipher;
};

// The key bytes each cipher takes from the 160-bit digest.
std::unique_ptr<TBlockEncryptor> makeBlockCipher(TCipherMethod method, const TDigest &digest)
{
    const uint8_t *d = digest.data();
    std::array<uint8_t, 32> wide{};
    std::memcpy(wide.data(), d, digest.size());
    switch (method) {
    case TCipherMethod::Blowfish: return std::make_unique<TCryptoppBlock<CryptoPP::Blowfish>>(d, 20);
    case TCipherMethod::Cast128: return std::make_unique<TCryptoppBlock<CryptoPP::CAST128>>(d, 16);
    case TCipherMethod::Des: return std::make_unique<TCryptoppBlock<CryptoPP::DES>>(d, 8);
    case TCipherMethod::TripleDes: return std::make_unique<TCryptoppBlock<CryptoPP::DES_EDE3>>(wide.data(), 24);
    case TCipherMethod::Ice: return std::make_unique<TIceBlock>(1, d);
    case TCipherMethod::ThinIce: return std::make_unique<TIceBlock>(0, d);
    case TCipherMethod::Ice2: return std::make_unique<TIceBlock>(2, d);
    case TCipherMethod::Idea: return std::make_unique<TCryptoppBlock<CryptoPP::IDEA>>(d, 16);
    case TCipherMethod::Misty1: return std::make_unique<TBotanBlock>("MISTY1", d, 16);
    case TCipherMethod::Rc2: return std::make_unique<TCryptoppBlock<CryptoPP::RC2>>(d, 20, 1024);
    case TCipherMethod::Rijndael: return std::make_unique<TCryptoppBlock<CryptoPP::Rijndael>>(wide.data(), 24);
    case TCipherMethod::Serpent:
        // A short Serpent key is padded with a single 1 bit, then zeros.
        wide[20] = 0x01;
        return std::make_unique<TCryptoppBlock<CryptoPP::Serpent>>(wide.data(), 32);
    case TCipherMethod::Tea: return std::make_unique<TCryptoppBlock<CryptoPP::TEA>>(d, 16);
    case TCipherMethod::Twofish: return std::make_unique<TCryptoppBlock<CryptoPP::Twofish>>(wide.data(), 24);
    case TCipherMethod::Rc4: break;
    }
    return nullptr;
}

} // namespace

class TTextCipher::TEngine {
public:
    virtual ~TEngine() = default;
    virtual void Process(uint8_t *data, qsizetype size, bool encrypt) = 0;
};

namespace {

// Cipher feedback with one-byte segments: each byte is xored with the first
// byte of the encrypted register, and the ciphertext byte is shifted in.
class TCfb8 final : public TTextCipher::TEngine {
public:
    explicit TCfb8(std::unique_ptr<TBlockEncryptor> cipher)
        : FCipher(std::move(cipher))
        , FSize(FCipher->BlockSize())
    {
        const std::array<uint8_t, 16> zero{};
        FCipher->EncryptBlock(zero.data(), FRegister.data());
    }
    ~TCfb8() override
    {
        CryptoPP::SecureWipeBuffer(FRegister.data(), FRegister.size());
        CryptoPP::SecureWipeBuffer(FOutput.data(), FOutput.size());
    }
    void Process(uint8_t *data, qsizetype size, bool encrypt) override
    {
        const int last = FSize - 1;
        for (qsizetype i = 0; i < size; ++i) {
            FCipher->EncryptBlock(FRegister.data(), FOutput.data());
            const uint8_t in = data[i];
            const uint8_t out = in ^ FOutput[0];
            std::memmove(FRegister.data(), FRegister.data() + 1, size_t(last));
            FRegister[size_t(last)] = encrypt ? out : in;
            data[i] = out;
        }
    }

private:
    std::unique_ptr<TBlockEncryptor> FCipher;
    int FSize;
    std::array<uint8_t, 16> FRegister{};
    std::array<uint8_t, 16> FOutput{};
};

class TRc4 final : public TTextCipher::TEngine {
public:
    explicit TRc4(const TDigest &digest) : FCipher(digest.data(), digest.size()) {}
    void Process(uint8_t *data, qsizetype size, bool) override { FCipher.ProcessString(data, size_t(size)); }

private:
    CryptoPP::Weak::ARC4 FCipher;
};

} // namespace

TTextCipher::TTextCipher(TCipherMethod method, QByteArrayView password)
{
    TDigest digest;
    CryptoPP::SHA1().CalculateDigest(digest.data(), reinterpret_cast<const uint8_t *>(password.data()),
                                     size_t(password.size()));
    if (method == TCipherMethod::Rc4)
        FEngine = std::make_unique<TRc4>(digest);
    else
        FEngine = std::make_unique<TCfb8>(makeBlockCipher(method, digest));
    CryptoPP::SecureWipeBuffer(digest.data(), digest.size());
}

TTextCipher::~TTextCipher() = default;

void TTextCipher::Encrypt(char *data, qsizetype size)
{
    FEngine->Process(reinterpret_cast<uint8_t *>(data), size, true);
}

void TTextCipher::Decrypt(char *data, qsizetype size)
{
    FEngine->Process(reinterpret_cast<uint8_t *>(data), size, false);
}

QByteArray ToBase64(QByteArrayView bytes)
{
    return QByteArray::fromRawData(bytes.data(), bytes.size()).toBase64();
}

bool FromStrictBase64(QByteArrayView text, QByteArray &bytes)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (text.size() % 4)
        return false;
    qsizetype padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    const qsizetype digits = text.size() - padding;
    for (qsizetype i = 0; i < digits; ++i)
        if (value(text[i]) < 0)
            return false;
    // The bits below the last whole byte must be zero, or two texts would
    // decode to the same bytes.
    if (padding == 1 && (value(text[digits - 1]) & 0x03))
        return false;
    if (padding == 2 && (value(text[digits - 1]) & 0x0f))
        return false;
    bytes = QByteArray::fromBase64(QByteArray::fromRawData(text.data(), text.size()));
    return true;
}

void WipeBytes(QByteArray &bytes)
{
    // Shared data belongs to another owner, who wipes it in turn.
    if (bytes.isDetached())
        CryptoPP::SecureWipeBuffer(reinterpret_cast<uint8_t *>(bytes.data()), size_t(bytes.size()));
    bytes.clear();
}

} // namespace Korvex
