#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>

namespace Korvex {

// The ciphers of the encryption dialog, in the order its list shows them.
enum class TCipherMethod {
    Blowfish, Cast128, Des, TripleDes, Ice, ThinIce, Ice2, Idea, Misty1, Rc2, Rc4, Rijndael, Serpent, Tea, Twofish
};

struct TCipherMethodInfo {
    TCipherMethod Method;
    const char *Name;
    int MaxKeyBits;
    bool Weak; // broken or too short a key for anything that matters
};

const QList<TCipherMethodInfo> &CipherMethods();
const TCipherMethodInfo &CipherMethodInfo(TCipherMethod method);

// One command's cipher. The key is the SHA-1 digest of the password's bytes,
// cut or widened as each cipher takes it; block ciphers run in 8-bit cipher
// feedback with the encrypted zero block as initial vector, RC4 by its key
// stream. The state runs on from one Process call to the next.
//
// The ciphers live in a module loaded on the first call (CipherEngine.h).
class TTextCipher {
public:
    // nullptr when the cipher module cannot be loaded or the cipher set up;
    // `error` then says why, for the user.
    static std::unique_ptr<TTextCipher> Create(TCipherMethod method, QByteArrayView password,
                                               QString *error = nullptr);
    ~TTextCipher();
    TTextCipher(const TTextCipher &) = delete;
    TTextCipher &operator=(const TTextCipher &) = delete;

    void Encrypt(char *data, qsizetype size);
    void Decrypt(char *data, qsizetype size);

    class TEngine;

private:
    explicit TTextCipher(std::unique_ptr<TEngine> engine);
    std::unique_ptr<TEngine> FEngine;
};

// Base64 with "=" padding and no line breaks, as the encrypted text is written.
QByteArray ToBase64(QByteArrayView bytes);
// Only canonical Base64: the alphabet, a length divisible by four, padding at the
// end only and no stray bits in the last character. Anything else is no message.
bool FromStrictBase64(QByteArrayView text, QByteArray &bytes);

// Overwrites memory that held a password or plain text before it is freed.
void WipeBytes(QByteArray &bytes);

} // namespace Korvex
