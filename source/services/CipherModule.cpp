// The cipher module: the block ciphers and RC4 of the libraries, with the key
// derivation and cipher feedback the encrypted texts are written with.

#include "services/CipherEngine.h"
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
#include <exception>

namespace Korvex {

namespace {

using TDigest = std::array<uint8_t, CryptoPP::SHA1::DIGESTSIZE>;

// "Encrypt one block": all that cipher feedback needs of a block cipher.
class TBlockEncryptor {
public:
    virtual ~TBlockEncryptor() = default;
    virtual int BlockSize() const = 0;
    // Cipher feedback runs the block cipher forward in both directions, so no block decryption is
    // ever needed; in and out each hold BlockSize() bytes.
    virtual void EncryptBlock(const uint8_t *in, uint8_t *out) = 0;
};

// Wraps a Crypto++ encryption object; the three-argument constructor passes an effective key
// length in bits, which only RC2 uses here.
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
    // ICE works on 8-byte blocks, and its key goes to SetKey without a length.
    int BlockSize() const override { return 8; }
    void EncryptBlock(const uint8_t *in, uint8_t *out) override { FCipher.EncryptBlock(in, out); }

private:
    TIceCipher FCipher;
};

class TBotanBlock final : public TBlockEncryptor {
public:
    // create_or_throw throws when the library lacks the named cipher; korvex_create_cipher_engine
    // catches that and returns null.
    TBotanBlock(const char *name, const uint8_t *key, size_t size)
        : FCipher(Botan::BlockCipher::create_or_throw(name))
    {
        FCipher->set_key(key, size);
    }
    // clear() drops the key schedule before the cipher object is freed.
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
    // wide holds the 20 digest bytes followed by 12 zero bytes, for keys longer than the digest: a
    // 24-byte key gets 4 zeros, and Serpent's 32-byte key gets the 0x01 pad and then 11 zeros.
    std::array<uint8_t, 32> wide{};
    std::memcpy(wide.data(), d, digest.size());
    switch (method) {
    // Ciphers taking 20-byte keys get the whole digest; 16- and 8-byte keys take its first bytes.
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
    // RC4 has no block to feed back; korvex_create_cipher_engine builds its engine itself, so this
    // null never reaches TCfb8 from there.
    case TCipherMethod::Rc4: break;
    }
    return nullptr;
}

} // namespace

namespace {

// Cipher feedback with one-byte segments: each byte is xored with the first
// byte of the encrypted register, and the ciphertext byte is shifted in.
class TCfb8 final : public Korvex::TTextCipher::TEngine {
public:
    // The register starts as the encryption of an all-zero block, so the same password always
    // starts the same keystream without any stored starting value.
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
    // The register carries over between calls, so a text processed in pieces gives the same bytes
    // as one call over all of it.
    void Process(uint8_t *data, qsizetype size, bool encrypt) override
    {
        const int last = FSize - 1;
        for (qsizetype i = 0; i < size; ++i) {
            // Each byte costs one whole block encryption, and only byte 0 of the output is used.
            FCipher->EncryptBlock(FRegister.data(), FOutput.data());
            const uint8_t in = data[i];
            const uint8_t out = in ^ FOutput[0];
            std::memmove(FRegister.data(), FRegister.data() + 1, size_t(last));
            // The register always takes the ciphertext byte, which is the output when encrypting
            // and the input when decrypting; that is why the same steps invert each other. With an
            // 8-byte block, r0..r7 becomes r1..r7 followed by that byte.
            FRegister[size_t(last)] = encrypt ? out : in;
            data[i] = out;
        }
    }

private:
    std::unique_ptr<TBlockEncryptor> FCipher;
    // Only the first FSize bytes of the 16-byte register and output are used, which covers 8- and
    // 16-byte blocks.
    int FSize;
    std::array<uint8_t, 16> FRegister{};
    std::array<uint8_t, 16> FOutput{};
};

class TRc4 final : public Korvex::TTextCipher::TEngine {
public:
    explicit TRc4(const TDigest &digest) : FCipher(digest.data(), digest.size()) {}
    // RC4 is keyed with the full 20-byte digest; encrypting and decrypting are the same xor, so
    // the direction flag is ignored.
    void Process(uint8_t *data, qsizetype size, bool) override { FCipher.ProcessString(data, size_t(size)); }

private:
    CryptoPP::Weak::ARC4 FCipher;
};

} // namespace

} // namespace Korvex

// Returns the constant as compiled into the module, so a caller built with a different
// CipherModuleVersion can tell the builds apart.
extern "C" Q_DECL_EXPORT int korvex_cipher_module_version()
{
    return Korvex::CipherModuleVersion;
}

extern "C" Q_DECL_EXPORT Korvex::TTextCipher::TEngine *korvex_create_cipher_engine(int method, const char *password,
                                                                                  qsizetype size)
{
    using namespace Korvex;
    // A method outside the numeric range from 0 to Twofish, or a negative length, gives null
    // before any work.
    if (method < 0 || method > int(TCipherMethod::Twofish) || size < 0)
        return nullptr;
    try {
        TDigest digest;
        // The password bytes are hashed with SHA-1, and this 20-byte digest is the only key
        // material any cipher receives.
        CryptoPP::SHA1().CalculateDigest(digest.data(), reinterpret_cast<const uint8_t *>(password), size_t(size));
        TTextCipher::TEngine *engine = nullptr;
        if (TCipherMethod(method) == TCipherMethod::Rc4)
            engine = new TRc4(digest);
        else
            engine = new TCfb8(makeBlockCipher(TCipherMethod(method), digest));
        // The digest is wiped once the engine holds its own key schedule.
        CryptoPP::SecureWipeBuffer(digest.data(), digest.size());
        return engine;
    } catch (const std::exception &) {
        // No exception crosses into the program.
        return nullptr;
    }
}
