#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Korvex {

// Bytes as hexadecimal text and back, for inserting a binary file into a
// document and writing a document's hexadecimal text out as a binary file.
class THexText {
public:
    // Upper-case digit pairs, no separators.
    static QByteArray FromBytes(QByteArrayView bytes);

    struct TDecoded {
        bool ok = false;
        QByteArray bytes;
        // Where reading stopped (1-based line and character column) and why.
        int line = 0;
        int column = 0;
        QString error;
    };
    // Reads UTF-8 text as digit pairs; blanks and line breaks between digits are
    // skipped. Any other character, or a digit left without a pair, is an error.
    static TDecoded ToBytes(QByteArrayView utf8);
};

} // namespace Korvex
