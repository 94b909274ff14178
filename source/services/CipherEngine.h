#pragma once

// Between the program and the cipher module. The cipher libraries (Crypto++,
// Botan) live in korvex_ciphers.so, loaded when text is first encrypted or
// decrypted: linked into the program they cost every start their loading,
// relocation and static set-up.

#include "services/TextCipher.h"

#include <cstdint>

class Korvex::TTextCipher::TEngine {
public:
    virtual ~TEngine() = default;
    virtual void Process(uint8_t *data, qsizetype size, bool encrypt) = 0;
};

namespace Korvex {

inline constexpr char CipherModuleName[] = "korvex_ciphers.so";
// Raised whenever the interface below changes, so that a module of another
// build is refused instead of called wrongly.
inline constexpr int CipherModuleVersion = 1;

} // namespace Korvex

extern "C" {
// CipherModuleVersion of the module's build.
int korvex_cipher_module_version();
// The engine of one command: `method` is a TCipherMethod, the password its bytes.
Korvex::TTextCipher::TEngine *korvex_create_cipher_engine(int method, const char *password, qsizetype size);
}
