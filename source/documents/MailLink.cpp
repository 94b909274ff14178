/*
 * Builds mailto: addresses as byte arrays: ForBody turns every line-break style into CR LF before
 * percent-encoding the text, and ForSubject percent-encodes an address and a subject.
 */
#include "documents/MailLink.h"

#include <QUrl>

namespace Korvex {

QByteArray TMailLink::ForBody(const QString &body)
{
    // Mail bodies break lines with CR LF whatever the document uses.
    QString text;
    text.reserve(body.size() + body.size() / 16);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'\r' || c == u'\n') {
            text += QLatin1String("\r\n");
            // A CR followed by an LF is one break: "a\r\nb" and "a\nb" both give "a\r\nb", while
            // "a\r\rb" gives two breaks.
            if (c == u'\r' && i + 1 < body.size() && body[i + 1] == u'\n')
                ++i;
        } else {
            text += c;
        }
    }
    return QByteArrayLiteral("mailto:?body=") + QUrl::toPercentEncoding(text);
}

QByteArray TMailLink::ForSubject(const QString &address, const QString &subject)
{
    return QByteArrayLiteral("mailto:") + QUrl::toPercentEncoding(address.trimmed(), "@")
        + QByteArrayLiteral("?subject=") + QUrl::toPercentEncoding(subject);
}

} // namespace Korvex
