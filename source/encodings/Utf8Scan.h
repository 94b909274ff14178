#pragma once

#include <QByteArrayView>

namespace Korvex {

struct TUtf8Scan {
    bool valid = true;      // strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF)
    bool multiByte = false; // at least one sequence of two or more bytes
};

// Checks bytes for UTF-8; stops at the first invalid byte.
TUtf8Scan ScanUtf8(QByteArrayView bytes);
// The plain byte-by-byte check, kept as the reference the fast one is tested against.
TUtf8Scan ScanUtf8Reference(QByteArrayView bytes);

} // namespace Korvex
