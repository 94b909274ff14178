/*
 * Encrypts and decrypts editor text, either line by line or as one block, turning each message
 * into Base64 or back. Every command goes through withRetry, which runs runLines with the
 * requested character set. When a decryption looks wrong and involves non-ASCII bytes, it runs
 * once more with the other set. runLines converts the password and each line into the chosen set
 * and runs one cipher over all lines in order, so its state carries from line to line; each
 * decrypted line is checked with IsPlausibleText. Any failure returns a result with no messages
 * and the index of the failing line.
 */
#include "services/TextCrypt.h"

#include "encodings/Codepage.h"
#include "encodings/CodepageList.h"
#include "encodings/Utf8Scan.h"
#include "platform/Tr.h"

namespace Korvex {

namespace {

constexpr int Utf8Codepage = 65001;

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

QString charsetName(int charset)
{
    return Tr(CodepageList().NameOf(charset));
}

// The bytes the cipher sees for UTF-8 text; false when the character set
// cannot hold a character (no "?" may stand in for it).
bool toCharset(QByteArrayView utf8, int charset, QByteArray &bytes)
{
    // UTF-8 needs no conversion, since the text is already held in it.
    if (charset == Utf8Codepage) {
        bytes = utf8.toByteArray();
        return true;
    }
    TEncodedBytes encoded = EncodeFromUtf8(utf8, charset);
    // A character the code page lacks fails the whole conversion rather than being replaced.
    if (encoded.unrepresentable)
        return false;
    bytes = std::move(encoded.bytes);
    return true;
}

QByteArray fromCharset(QByteArrayView bytes, int charset)
{
    return charset == Utf8Codepage ? bytes.toByteArray() : DecodeToUtf8(bytes, charset);
}

QByteArray withBreak(QByteArrayView text, QByteArrayView lineBreak)
{
    // Any of LF, CR LF and CR becomes the given break.
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += lineBreak;
            // CR LF counts as one break, so its LF is skipped. With an LF break, "a\r\nb\rc\n"
            // becomes "a\nb\nc\n".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

TCryptResult failure(const QString &error, int line)
{
    TCryptResult result;
    result.Error = error;
    result.FailedLine = line;
    return result;
}

bool passwordBytes(const TCryptRequest &request, int charset, QByteArray &bytes)
{
    return toCharset(request.Password.toUtf8(), charset, bytes);
}

QString passwordError(int charset)
{
    return Tr("The password holds characters that %1 cannot represent.").arg(charsetName(charset));
}

QString textError(int charset)
{
    return Tr("The text holds characters that %1 cannot represent.").arg(charsetName(charset));
}

QString wrongKeyError()
{
    return Tr("The text cannot be decrypted: wrong password, method or character set.");
}

QString notEncryptedError()
{
    return Tr("The text is not encrypted text (Base64).");
}

// One attempt with one character set; decryption failures that another
// character set may mend are marked by `retry`.
TCryptResult runLines(const TCryptRequest &request, const QList<QByteArrayView> &lines, bool encrypt, int charset,
                      bool &retry)
{
    retry = false;
    QByteArray password;
    if (!passwordBytes(request, charset, password))
        return failure(passwordError(charset), 0);
    QString error;
    const std::unique_ptr<TTextCipher> cipher = TTextCipher::Create(request.Method, password, &error);
    // Recorded before the bytes are wiped; below, it decides whether another character set is
    // worth a try.
    const bool asciiPassword = isAscii(password);
    WipeBytes(password);
    if (!cipher)
        return failure(error, 0);

    TCryptResult result;
    result.UsedCharset = charset;
    result.Messages.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        QByteArray bytes;
        if (encrypt) {
            if (!toCharset(line, charset, bytes))
                return failure(textError(charset), i);
            cipher->Encrypt(bytes.data(), bytes.size());
            result.Messages.append(ToBase64(bytes));
        } else {
            // Each line must be canonical Base64 on its own. An empty line decodes to no bytes.
            if (!FromStrictBase64(line, bytes))
                return failure(notEncryptedError(), i);
            cipher->Decrypt(bytes.data(), bytes.size());
            if (!IsPlausibleText(bytes, charset)) {
                // Another character set is tried only if the password or the decrypted bytes hold
                // non-ASCII bytes; otherwise this failure stands.
                retry = !asciiPassword || !isAscii(bytes);
                WipeBytes(bytes);
                return failure(wrongKeyError(), i);
            }
            result.Messages.append(fromCharset(bytes, charset));
        }
        // Each line's plain bytes are wiped once its message has been appended.
        WipeBytes(bytes);
    }
    result.Ok = true;
    return result;
}

TCryptResult withRetry(const TCryptRequest &request, const QList<QByteArrayView> &lines, bool encrypt)
{
    bool retry = false;
    TCryptResult result = runLines(request, lines, encrypt, request.Charset, retry);
    // Only decryption ever sets retry, so encryption runs once. A second set that is zero or equal
    // to the first is skipped.
    if (!result.Ok && retry && request.OtherCharset && request.OtherCharset != request.Charset) {
        bool again = false;
        TCryptResult other = runLines(request, lines, encrypt, request.OtherCharset, again);
        // If the second attempt also fails, the first attempt's result, with the requested
        // character set's error, is returned.
        if (other.Ok)
            return other;
    }
    return result;
}

} // namespace

bool IsPlausibleText(QByteArrayView bytes, int charset)
{
    for (char c : bytes) {
        const uchar u = uchar(c);
        // Any other C0 control byte means the text did not decrypt correctly. Bytes from 0x20 up
        // pass this loop.
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\f' && u != '\r')
            return false;
    }
    return charset != Utf8Codepage || ScanUtf8(bytes).valid;
}

TCryptResult EncryptLines(const TCryptRequest &request, const QList<QByteArrayView> &lines)
{
    return withRetry(request, lines, true);
}

TCryptResult DecryptLines(const TCryptRequest &request, const QList<QByteArrayView> &lines)
{
    return withRetry(request, lines, false);
}

TCryptResult EncryptBlock(const TCryptRequest &request, QByteArrayView text)
{
    // Block messages carry CR LF whatever the document uses, so they decrypt
    // the same in any document.
    const QByteArray normalised = withBreak(text, "\r\n");
    TCryptResult result = withRetry(request, {QByteArrayView(normalised)}, true);
    if (!result.Ok && result.Error == textError(request.Charset)) {
        // Name the line that holds the character.
        QByteArray bytes;
        int line = 0;
        for (qsizetype start = 0; start <= normalised.size(); ++line) {
            qsizetype end = normalised.indexOf("\r\n", start);
            if (end < 0)
                end = normalised.size();
            if (!toCharset(QByteArrayView(normalised).sliced(start, end - start), request.Charset, bytes)) {
                result.FailedLine = line;
                break;
            }
            start = end + 2;
        }
    }
    return result;
}

TCryptResult DecryptBlock(const TCryptRequest &request, QByteArrayView text)
{
    TCryptResult result = withRetry(request, {text}, false);
    if (result.Ok)
        result.Messages[0] = withBreak(result.Messages[0], request.LineBreak);
    return result;
}

} // namespace Korvex
