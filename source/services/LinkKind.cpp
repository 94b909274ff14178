#include "services/LinkKind.h"

#include <QRegularExpression>

namespace Korvex {

namespace {

const QRegularExpression &emailPattern()
{
    static const QRegularExpression re(QStringLiteral(R"([_a-zA-Z\d\-\.]+@([_a-zA-Z\d\-]+(\.[_a-zA-Z\d\-]+)+))"));
    return re;
}

const QRegularExpression &schemePattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"((?i)(FTP|HTTP|HTTPS|NNTP|PROSPERO|TELNET|WAIS)://([_a-z\d\-]+(\.[_a-z\d\-]+)+)((/[ _a-z\d\-\\\.]+)+)*)"));
    return re;
}

const QRegularExpression &wwwPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"((?i)(WWW).([_a-z\d\-]+(\.[_a-z\d\-]+)+)((/[ _a-z\d\-\\\.]+)+)*)"));
    return re;
}

const QRegularExpression &newsPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"((?i)(NEWS):([_a-z\d\-]+(\.[_a-z\d\-]+)+)((/[ _a-z\d\-\\\.]+)+)*)"));
    return re;
}

// The prefixes in the order they are tried.
constexpr const char16_t *Prefixes[] = {u"http://",     u"https://",  u"ftp://",  u"mailto:", u"news:",
                                        u"nntp://",     u"prospero://", u"telnet://", u"wais://", u"www."};

QString prefixOf(const QString &word)
{
    const QString lower = word.toLower();
    for (const char16_t *prefix : Prefixes)
        if (lower.startsWith(QStringView(prefix)))
            return QString::fromUtf16(prefix);
    return {};
}

const QRegularExpression &patternFor(const QString &prefix)
{
    if (prefix.isEmpty() || prefix == u"mailto:")
        return emailPattern();
    if (prefix == u"www.")
        return wwwPattern();
    if (prefix == u"news:")
        return newsPattern();
    return schemePattern();
}

} // namespace

bool IsLinkSeparator(QChar c)
{
    switch (c.unicode()) {
    case u'\t': case u' ': case u'"': case u'\'': case u'(': case u')':
    case u'<': case u'>': case u'[': case u']': case u'{': case u'}':
        return true;
    default:
        return false;
    }
}

TLinkKind LinkKind(const QString &word)
{
    if (word.isEmpty())
        return lkNone;
    const QString prefix = prefixOf(word);
    if (!patternFor(prefix).match(word).hasMatch())
        return lkNone;
    if (prefix.isEmpty())
        return lkEmail;
    return prefix == u"www." ? lkWww : lkScheme;
}

TLinkWord LinkWordAt(const QString &line, qsizetype index)
{
    if (index < 0 || index >= line.size() || IsLinkSeparator(line[index]))
        return {index, 0};
    qsizetype start = index, end = index;
    while (start > 0 && !IsLinkSeparator(line[start - 1]))
        --start;
    while (end < line.size() && !IsLinkSeparator(line[end]))
        ++end;
    return {start, end - start};
}

TLinkTarget LinkTarget(const QString &word)
{
    const TLinkKind kind = LinkKind(word);
    if (kind == lkNone)
        return {};
    const QString prefix = prefixOf(word);
    const QRegularExpressionMatch match = patternFor(prefix).match(word);
    QString text;
    if (kind == lkEmail || prefix == u"mailto:")
        text = QStringLiteral("mailto:") + match.captured(0);
    else if (kind == lkWww)
        text = QStringLiteral("http://") + match.captured(0);
    else
        text = match.captured(0);
    // Strict parsing: a text that is not a well-formed URL opens nothing rather
    // than something the parser guessed.
    TLinkTarget target;
    target.url = QUrl(text, QUrl::StrictMode);
    static const QStringList known = {QStringLiteral("http"),     QStringLiteral("https"),  QStringLiteral("ftp"),
                                      QStringLiteral("mailto"),   QStringLiteral("news"),   QStringLiteral("nntp"),
                                      QStringLiteral("prospero"), QStringLiteral("telnet"), QStringLiteral("wais")};
    if (!target.url.isValid() || !known.contains(target.url.scheme().toLower()))
        return {};
    const QString scheme = target.url.scheme().toLower();
    target.ask = scheme == u"telnet" || scheme == u"prospero" || scheme == u"wais";
    return target;
}

} // namespace Korvex
