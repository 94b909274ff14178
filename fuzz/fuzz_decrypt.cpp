// Encrypted text someone sent: any lines or block either decrypt or fail with a
// message, never crash; only canonical Base64 is read as a message; and text
// encrypted here decrypts back to itself with every cipher and character set.
#include "services/TextCipher.h"
#include "services/TextCrypt.h"

#include <cstdint>
#include <cstdlib>

using namespace Korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QList<TCipherMethodInfo> &methods = CipherMethods();
    TCryptRequest request;
    request.Method = methods[data[0] % methods.size()].Method;
    request.Charset = data[1] % 2 ? 1251 : 65001;
    request.OtherCharset = data[1] % 4 >= 2 ? (request.Charset == 1251 ? 65001 : 1251) : 0;
    request.Password = QStringLiteral("ключ-key");
    const QByteArray text(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const QList<QByteArray> parts = text.split('\n');
    QList<QByteArrayView> lines;
    for (const QByteArray &line : parts)
        lines << QByteArrayView(line);

    // The bytes as a message: canonical Base64 only, and it writes back the same.
    QByteArray decoded;
    if (FromStrictBase64(text, decoded) && ToBase64(decoded) != text)
        abort();
    if (!FromStrictBase64(ToBase64(text), decoded) || decoded != text)
        abort();

    const TCryptResult fromLines = DecryptLines(request, lines);
    if (fromLines.Ok && fromLines.Messages.size() != lines.size())
        abort();
    (void)DecryptBlock(request, text);

    // The bytes as plain text: encrypting and decrypting gives them back.
    const TCryptResult encrypted = EncryptLines(request, lines);
    bool plausible = true;
    for (const QByteArrayView line : lines)
        plausible = plausible && IsPlausibleText(line, 65001);
    if (encrypted.Ok && plausible) {
        QList<QByteArrayView> messages;
        for (const QByteArray &m : encrypted.Messages)
            messages << QByteArrayView(m);
        const TCryptResult back = DecryptLines(request, messages);
        if (!back.Ok || back.Messages.size() != lines.size())
            abort();
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (back.Messages[i] != lines[i])
                abort();
    }
    const TCryptResult block = EncryptBlock(request, text);
    if (block.Ok && IsPlausibleText(text, 65001)) {
        const TCryptResult back = DecryptBlock(request, block.Messages.value(0));
        QByteArray expected = text;
        expected.replace("\r\n", "\n").replace('\r', '\n');
        if (!back.Ok || back.Messages.value(0) != expected)
            abort();
    }
    return 0;
}
