/*
 * Lists the offered ciphers with their key sizes and wraps a cipher engine that lives in a
 * separately loaded module. The module is loaded and checked once, on the first
 * TTextCipher::Create. Its outcome, either a factory function or the reason it failed, is kept for
 * the rest of the run. Create asks that factory for an engine keyed by the password and wraps it,
 * and Encrypt and Decrypt pass buffers through the engine in place. Strict Base64 decoding and
 * byte wiping support the text commands built on top.
 */
#include "services/TextCipher.h"

#include "services/CipherEngine.h"
#include "platform/Folders.h"
#include "platform/Tr.h"

#include <QDir>
#include <QLibrary>

#include <cstring>
#include <memory>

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
    // The table is in enum order, so an enum value is its row's index; a new method needs its row
    // at the matching place.
    return CipherMethods()[int(method)];
}

namespace {

struct TCipherModule {
    // Owned so that nothing is left unowned at exit; deleting it does not unload.
    std::unique_ptr<QLibrary> Library;
    decltype(&korvex_create_cipher_engine) Create = nullptr;
    QString File;
    QString Reason; // why it could not be loaded
};

// Loaded once and kept: the engines' code lives in it.
const TCipherModule &CipherModule()
{
    // The lambda runs once, on the first call. Later calls reuse its result, including a failure,
    // so a missing module is not looked for again.
    static const TCipherModule module = [] {
        TCipherModule m;
        m.File = Folders::ProgramModuleFile(QLatin1String(CipherModuleName));
        m.Library = std::make_unique<QLibrary>(m.File);
        QLibrary *library = m.Library.get();
        if (!library->load()) {
            m.Reason = library->errorString();
        } else {
            const auto version =
                reinterpret_cast<decltype(&korvex_cipher_module_version)>(library->resolve("korvex_cipher_module_version"));
            m.Create = reinterpret_cast<decltype(&korvex_create_cipher_engine)>(
                library->resolve("korvex_create_cipher_engine"));
            // A missing entry point or a version other than CipherModuleVersion leaves Create
            // null, so every cipher request then fails with Reason.
            if (!version || !m.Create || version() != CipherModuleVersion) {
                m.Create = nullptr;
                m.Reason = QStringLiteral("the module belongs to another version of the program");
            }
        }
        return m;
    }();
    return module;
}

} // namespace

std::unique_ptr<TTextCipher> TTextCipher::Create(TCipherMethod method, QByteArrayView password, QString *error)
{
    const TCipherModule &module = CipherModule();
    // With no factory the engine is null as well; the two cases are told apart below so the user
    // gets the matching message.
    TEngine *engine = module.Create ? module.Create(int(method), password.data(), password.size()) : nullptr;
    if (!engine) {
        if (error)
            *error = module.Create ? Tr("The cipher cannot be set up.")
                                   : Tr("The encryption module cannot be loaded from \"%1\": %2")
                                         .arg(QDir::toNativeSeparators(module.File), module.Reason);
        return nullptr;
    }
    return std::unique_ptr<TTextCipher>(new TTextCipher(std::unique_ptr<TEngine>(engine)));
}

TTextCipher::TTextCipher(std::unique_ptr<TEngine> engine) : FEngine(std::move(engine)) {}

// Defaulted here, where TEngine is a complete type, because unique_ptr needs the full type to
// delete it.
TTextCipher::~TTextCipher() = default;

void TTextCipher::Encrypt(char *data, qsizetype size)
{
    // The engine changes the buffer in place and keeps its state, so successive calls continue one
    // stream.
    FEngine->Process(reinterpret_cast<uint8_t *>(data), size, true);
}

void TTextCipher::Decrypt(char *data, qsizetype size)
{
    FEngine->Process(reinterpret_cast<uint8_t *>(data), size, false);
}

QByteArray ToBase64(QByteArrayView bytes)
{
    // fromRawData wraps the view without copying it before encoding.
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
    // A length that is not a multiple of four is rejected at once. Empty text passes every check
    // and yields no bytes.
    if (text.size() % 4)
        return false;
    qsizetype padding = 0;
    // At most two '=' count as padding. A third one, or one inside the text, fails the alphabet
    // check below.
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
    // For example, "QQ==" passes because Q is 16 and its low four bits are zero. "QR==" is
    // rejected because R is 17.
    if (padding == 2 && (value(text[digits - 1]) & 0x0f))
        return false;
    bytes = QByteArray::fromBase64(QByteArray::fromRawData(text.data(), text.size()));
    return true;
}

void WipeBytes(QByteArray &bytes)
{
    // Shared data belongs to another owner, who wipes it in turn.
    if (bytes.isDetached())
        explicit_bzero(bytes.data(), size_t(bytes.size()));
    // Whether or not it was wiped, the array ends empty.
    bytes.clear();
}

} // namespace Korvex
