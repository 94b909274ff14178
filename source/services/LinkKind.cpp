#include "services/LinkKind.h"

#include "search/SearchMatcher.h"
#include "search/SearchPattern.h"

#include <cstring>
#include <memory>

namespace Korvex {

namespace {

enum TPatternId { pEmail, pScheme, pWww, pNews, pCount };

// The patterns as users of the old link colouring know them.
const char16_t *const PatternTexts[pCount] = {
    uR"([_a-zA-Z\d\-\.]+@([_a-zA-Z\d\-]+(\.[_a-zA-Z\d\-]+)+))",
    uR"((?i)(FTP|HTTP|HTTPS|NNTP|PROSPERO|TELNET|WAIS)://([_a-z\d\-]+(\.[_a-z\d\-]+)+)((/[ _a-z\d\-\\\.]+)+)*)",
    uR"((?i)(WWW).([_a-z\d\-]+(\.[_a-z\d\-]+)+)((/[ _a-z\d\-\\\.]+)+)*)",
    uR"((?i)(NEWS):([_a-z\d\-]+(\.[_a-z\d\-]+)+)((/[ _a-z\d\-\\\.]+)+)*)",
};

// A word of at most MaxLinkWordLength characters needs far less; a pattern that
// backtracks past this gives up and the word is not a link, so a paint stays short.
constexpr uint32_t LinkMatchLimit = 200'000;
constexpr uint32_t LinkDepthLimit = 10'000;

const std::shared_ptr<const TSearchPattern> &compiled(TPatternId id)
{
    static const std::shared_ptr<const TSearchPattern> patterns[pCount] = {
        TSearchPattern::Compile(QString::fromUtf16(PatternTexts[pEmail]), {true, false, true}),
        TSearchPattern::Compile(QString::fromUtf16(PatternTexts[pScheme]), {true, false, true}),
        TSearchPattern::Compile(QString::fromUtf16(PatternTexts[pWww]), {true, false, true}),
        TSearchPattern::Compile(QString::fromUtf16(PatternTexts[pNews]), {true, false, true}),
    };
    Q_ASSERT(patterns[id]);
    return patterns[id];
}

// Matchers hold per-call state: one set per thread.
TSearchMatcher &matcher(TPatternId id)
{
    thread_local std::unique_ptr<TSearchMatcher> matchers[pCount];
    if (!matchers[id]) {
        matchers[id] = std::make_unique<TSearchMatcher>(compiled(id));
        matchers[id]->SetLimits(LinkMatchLimit, LinkDepthLimit);
    }
    return *matchers[id];
}

struct TPrefix {
    const char *text;
    TPatternId pattern;
};

// The prefixes in the order they are tried.
constexpr TPrefix Prefixes[] = {{"http://", pScheme},   {"https://", pScheme}, {"ftp://", pScheme},
                                {"mailto:", pEmail},    {"news:", pNews},      {"nntp://", pScheme},
                                {"prospero://", pScheme}, {"telnet://", pScheme}, {"wais://", pScheme},
                                {"www.", pWww}};

const TPrefix *prefixOf(QByteArrayView word)
{
    for (const TPrefix &prefix : Prefixes) {
        const qsizetype n = qsizetype(std::strlen(prefix.text));
        if (word.size() < n)
            continue;
        bool same = true;
        for (qsizetype i = 0; i < n && same; ++i) {
            char c = word[i];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            same = c == prefix.text[i];
        }
        if (same)
            return &prefix;
    }
    return nullptr;
}

qsizetype characterCount(QByteArrayView utf8)
{
    qsizetype n = 0;
    for (const char c : utf8)
        n += (uchar(c) & 0xC0) != 0x80;
    return n;
}

struct TLinkMatch {
    TLinkKind kind = lkNone;
    const TPrefix *prefix = nullptr;
    TSearchMatch match;
};

TLinkMatch matchLink(QByteArrayView word)
{
    TLinkMatch result;
    if (word.isEmpty() || word.size() > MaxLinkWordLength * 4 || characterCount(word) > MaxLinkWordLength)
        return result;
    result.prefix = prefixOf(word);
    // Ordinary words never reach a pattern: without a prefix only an "@" makes an address.
    const TPatternId id = result.prefix ? result.prefix->pattern : pEmail;
    if (id == pEmail && !std::memchr(word.data(), '@', size_t(word.size())))
        return result;
    if (matcher(id).FindForward(word, 0, result.match) != TSearchResult::Found)
        return result;
    if (!result.prefix)
        result.kind = lkEmail;
    else
        result.kind = result.prefix->pattern == pWww ? lkWww : lkScheme;
    return result;
}

bool isSeparatorByte(char c)
{
    switch (c) {
    case '\t': case ' ': case '"': case '\'': case '(': case ')':
    case '<': case '>': case '[': case ']': case '{': case '}':
        return true;
    default:
        return false;
    }
}

} // namespace

bool IsLinkSeparator(QChar c)
{
    return c.unicode() < 0x80 && isSeparatorByte(char(c.unicode()));
}

TLinkKind LinkKind(QByteArrayView utf8Word)
{
    return matchLink(utf8Word).kind;
}

TLinkKind LinkKind(const QString &word)
{
    if (word.isEmpty() || word.size() > MaxLinkWordLength * 2)
        return lkNone;
    return LinkKind(QByteArrayView(word.toUtf8()));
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

namespace {
// Bytes enough for the longest link word in any script.
constexpr qsizetype linkReach = MaxLinkWordLength * 4;
} // namespace

TLinkScan FindLinkWords(QByteArrayView bytes, qsizetype lineStart, qsizetype lineEnd, qsizetype from, qsizetype to,
                        qsizetype textStart)
{
    const auto text = [&](qsizetype pos) { return bytes[pos - textStart]; };
    lineEnd = std::min(lineEnd, textStart + bytes.size());
    from = std::clamp(from, lineStart, lineEnd);
    to = std::clamp(to, from, lineEnd);
    constexpr qsizetype reach = linkReach;
    TLinkScan scan;
    qsizetype pos = from;
    while (pos > lineStart && !isSeparatorByte(text(pos - 1)) && from - pos < reach)
        --pos;
    scan.Start = pos;
    // Still inside a word after the whole reach: it is too long, and so is the
    // part of it from here on.
    bool tooLong = pos > lineStart && !isSeparatorByte(text(pos - 1));
    while (pos < to) {
        if (isSeparatorByte(text(pos))) {
            ++pos;
            tooLong = false;
            continue;
        }
        const qsizetype wordStart = pos;
        const qsizetype cap = std::min(lineEnd, wordStart + reach + 1);
        while (pos < cap && !isSeparatorByte(text(pos)))
            ++pos;
        if (tooLong || (pos == cap && pos < lineEnd && !isSeparatorByte(text(pos)))) {
            // The rest of a huge word is skipped, but only as far as the part
            // asked for: a megabyte of one word is not walked on every paint.
            while (pos < to && !isSeparatorByte(text(pos)))
                ++pos;
            tooLong = false;
            continue;
        }
        if (LinkKind(bytes.sliced(wordStart - textStart, pos - wordStart)) != lkNone)
            scan.Links.append({wordStart, pos});
    }
    scan.End = std::max(pos, to);
    return scan;
}

TLinkSpan LinkScanWindow(qsizetype lineStart, qsizetype lineEnd, qsizetype from, qsizetype to)
{
    from = std::clamp(from, lineStart, lineEnd);
    to = std::clamp(to, from, lineEnd);
    // Back: the reach and the byte before it, which tells whether a word goes on.
    // On: a word that starts before to is followed up to the reach and one byte past it.
    return {std::max(lineStart, from - linkReach - 1), std::min(lineEnd, to + linkReach + 2)};
}

TLinkTarget LinkTarget(const QString &word)
{
    if (word.size() > MaxLinkWordLength * 2)
        return {};
    const QByteArray utf8 = word.toUtf8();
    const TLinkMatch found = matchLink(utf8);
    if (found.kind == lkNone)
        return {};
    const QString matched = QString::fromUtf8(utf8.sliced(found.match.Start, found.match.Length));
    QString text;
    if (found.kind == lkEmail || found.prefix->pattern == pEmail)
        text = QStringLiteral("mailto:") + matched;
    else if (found.kind == lkWww)
        text = QStringLiteral("http://") + matched;
    else
        text = matched;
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
