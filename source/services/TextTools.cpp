/*
 * Text transformations for editor commands: converting between tabs and spaces over whole text or
 * only over indents, converting numbers between bases 16, 10, 8 and 2, and sorting lines by
 * locale. The indent conversions go through changeIndents, which hands each line's leading blanks
 * to a converter and copies the rest of the line and its break unchanged. The number conversions
 * split text at separators and convert each token on its own, with each base given as an index
 * into Radix.
 */
#include "services/TextTools.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace Korvex {

int TabBlanks(int tabWidth)
{
    // Clamps the width to 1..64: 0 becomes 1 and 100 becomes 64.
    return qBound(1, tabWidth, 64);
}

QString TabsToSpaces(const QString &text, int blanks)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\t'))
            out.append(QString(blanks, QLatin1Char(' ')));
        else
            out.append(c);
    }
    return out;
}

QString SpacesToTabs(const QString &text, int blanks)
{
    // Tabs are expanded first so mixed runs count evenly, and then every `blanks` consecutive
    // spaces become one tab. With blanks 4, "a      b" (six spaces) becomes "a", a tab, two spaces
    // and "b".
    const QString spaced = TabsToSpaces(text, blanks);
    QString out;
    out.reserve(spaced.size());
    qsizetype run = 0;
    for (QChar c : spaced) {
        if (c == QLatin1Char(' ')) {
            if (++run == blanks) {
                out.append(QLatin1Char('\t'));
                run = 0;
            }
            continue;
        }
        // A run shorter than blanks is written back as spaces.
        out.append(QString(run, QLatin1Char(' ')));
        run = 0;
        out.append(c);
    }
    out.append(QString(run, QLatin1Char(' ')));
    return out;
}

namespace {

bool isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Runs `change` over the leading blanks and tabs of each line.
template <class TChange>
QString changeIndents(const QString &text, TChange change)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        while (end < text.size() && (text[end] == QLatin1Char(' ') || text[end] == QLatin1Char('\t')))
            ++end;
        // A line made only of blanks and tabs passes its whole content as the indent.
        out.append(change(QStringView(text).sliced(i, end - i)));
        i = end;
        while (i < text.size() && !isBreak(text[i]))
            out.append(text[i++]);
        while (i < text.size() && isBreak(text[i])) {
            // One break: CR LF, LF or CR.
            const bool crlf = text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
            out.append(text[i++]);
            if (crlf)
                out.append(text[i++]);
            // At most one break is copied. The next pass starts the following line, so an empty
            // line still gets its empty indent converted.
            break;
        }
    }
    return out;
}

} // namespace

QString LeadingTabsToSpaces(const QString &text, int blanks)
{
    return changeIndents(text, [blanks](QStringView indent) { return TabsToSpaces(indent.toString(), blanks); });
}

QString LeadingSpacesToTabs(const QString &text, int blanks)
{
    return changeIndents(text, [blanks](QStringView indent) {
        const qsizetype width = TabsToSpaces(indent.toString(), blanks).size();
        // Width counts each tab as `blanks` spaces. With blanks 4, an indent of tab, space, space
        // has width 6 and becomes one tab and two spaces.
        return QString(width / blanks, QLatin1Char('\t')) + QString(width % blanks, QLatin1Char(' '));
    });
}

namespace {

constexpr int Radix[] = {16, 10, 8, 2};

bool isSeparator(QChar c)
{
    switch (c.unicode()) {
    case '\t': case '\n': case '\r': case ' ': case ',': case '.': case ';':
        return true;
    default:
        return false;
    }
}

int digitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    // 99 exceeds every radix, so any character that is not a hex digit fails the digit check.
    return 99;
}

QString convertToken(QStringView token, int from, int to)
{
    // from and to are indexes into Radix. An out-of-range or equal pair leaves the token
    // unchanged.
    if (from == to || from < 0 || from > 3 || to < 0 || to > 3)
        return token.toString();
    const int radix = Radix[from];
    // Leading zeros are no digits of the value: "000000000FF" is 255, and only
    // the value decides whether it fits 32 bits.
    quint64 value = 0;
    for (QChar c : token) {
        const int digit = digitValue(c);
        if (digit >= radix)
            return QStringLiteral("#Error");
        value = value * quint64(radix) + quint64(digit);
        // A value above 32 bits gives "#Error". Checking after each step also keeps the
        // multiplication within 64 bits.
        if (value > 0xFFFFFFFFull)
            return QStringLiteral("#Error");
    }
    // For example, "FF" from index 0 to index 1 gives "255"; hex output is upper case.
    return QString::number(value, Radix[to]).toUpper();
}

} // namespace

bool CanConvertNumbers(QByteArrayView text, int base)
{
    if (text.isEmpty() || base < 0 || base > 3)
        return false;
    bool digits = false;
    // Each byte is read as a Latin-1 character. Every non-separator must be a digit of the base,
    // and at least one digit must be present.
    for (const char b : text) {
        const QChar c = QLatin1Char(b);
        if (isSeparator(c))
            continue;
        if (digitValue(c) >= Radix[base])
            return false;
        digits = true;
    }
    return digits;
}

QString ConvertNumbers(const QString &text, int from, int to)
{
    QString out;
    out.reserve(text.size());
    qsizetype tokenStart = 0;
    // The loop runs one past the end so the last token is flushed, and separators are copied as
    // they are. From 16 to 10, "10,ff" gives "16,255".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text[i]))
            continue;
        if (i > tokenStart)
            out.append(convertToken(QStringView(text).sliced(tokenStart, i - tokenStart), from, to));
        if (i < text.size())
            out.append(text[i]);
        tokenStart = i + 1;
    }
    return out;
}

QStringList SortLines(QStringList lines, const TSortSettings &settings, const QLocale &locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(settings.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // One key per line, compared many times: far cheaper than collating pairs.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(lines.size()));
    for (const QString &line : std::as_const(lines))
        keys.push_back(collator.sortKey(line));
    // Indices are sorted instead of strings so each key stays paired with its line. stable_sort
    // keeps equal lines in their original order in both directions.
    std::vector<qsizetype> order(size_t(lines.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        return settings.Descending ? c > 0 : c < 0;
    });
    QStringList sorted;
    sorted.reserve(lines.size());
    qsizetype previous = -1;
    for (qsizetype index : order) {
        // A line is dropped when it collates equal to the last kept line, so the first one in
        // sorted order stays. Without case sensitivity, "abc" following "ABC" is dropped.
        if (settings.RemoveDuplicates && previous >= 0 && keys[size_t(index)].compare(keys[size_t(previous)]) == 0)
            continue;
        // lines was taken by value, so its strings can be moved out.
        sorted.append(std::move(lines[index]));
        previous = index;
    }
    return sorted;
}

} // namespace Korvex
