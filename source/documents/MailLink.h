#pragma once

#include <QByteArray>
#include <QString>

namespace Korvex {

// The "mailto:" address that hands a text to the desktop's mail program as the
// body of a new message.
class TMailLink {
public:
    // The desktop passes the address to the mail program on its command line,
    // whose single arguments are limited to 128 KiB.
    static constexpr qsizetype MaxLength = 128 * 1024 - 1;

    // "mailto:?body=" and the text in UTF-8, every byte outside the unreserved
    // set percent-encoded; every line break becomes %0D%0A.
    static QByteArray ForBody(const QString &body);
    // "mailto:" the address (kept as given, with "@"), "?subject=" and the subject;
    // every other byte of either outside the unreserved set percent-encoded.
    static QByteArray ForSubject(const QString &address, const QString &subject);
};

} // namespace Korvex
