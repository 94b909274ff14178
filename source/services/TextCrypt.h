#pragma once

#include "services/TextCipher.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace Korvex {

// What one Encrypt or Decrypt command works with. Text is UTF-8 as the editor
// holds it; the character set turns it (and the password) into the bytes the
// cipher sees: 65001 for UTF-8, otherwise a single-byte code page.
struct TCryptRequest {
    TCipherMethod Method = TCipherMethod::Blowfish;
    QString Password;
    int Charset = 65001;
    // Tried once when decrypting fails with a non-ASCII password or text, since
    // the text may have been written with the other choice; 0 for none.
    int OtherCharset = 0;
    // The document's line break, which decrypted block text gets back.
    QByteArray LineBreak = "\n";
};

struct TCryptResult {
    bool Ok = false;
    QString Error;         // for the user
    int FailedLine = 0;    // 0-based message (line mode) or line in the block
    QList<QByteArray> Messages; // the replacements, one per message given
    int UsedCharset = 0;
};

// Block mode: the text is one message. Its line breaks become CR LF before it
// is encrypted and the document's break after it is decrypted.
TCryptResult EncryptBlock(const TCryptRequest &request, QByteArrayView text);
TCryptResult DecryptBlock(const TCryptRequest &request, QByteArrayView text);

// Line mode: every line (without its break) is one message, with the cipher's
// state running on from line to line; empty lines stay empty. Either every
// message is changed or, on any failure, none.
TCryptResult EncryptLines(const TCryptRequest &request, const QList<QByteArrayView> &lines);
TCryptResult DecryptLines(const TCryptRequest &request, const QList<QByteArrayView> &lines);

// Text that a right key gives back: no C0 controls but tab, line feed, form feed
// and carriage return, and valid UTF-8 when the character set is UTF-8.
bool IsPlausibleText(QByteArrayView bytes, int charset);

} // namespace Korvex
