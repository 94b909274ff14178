/*
 * Finds the partner of a bracket, quote, comment delimiter or keyword under the caret, using a
 * fixed table of open and close pairs. Find first picks the token containing the position, then
 * the first table entry naming it as opener, or failing that as closer. It gathers every opener
 * and closer related to that entry and walks tokens line by line, counting nesting depth until it
 * returns to zero. Tokens come from the caller's callback, so positions keep the caller's units.
 */
#include "search/MatchingToken.h"

#include <QSet>

namespace Korvex {

// Order matters: Find takes the first entry whose open or close text fits, so "if" searches under
// "then" before "else", and "'" or "\"" always count as openers.
const QList<TMatchTokenEntry> &MatchTokenTable()
{
    static const QList<TMatchTokenEntry> table{
        {"(", ")", -1},           {"[", "]", -1},       {"{", "}", -1},
        {"<", ">", -1},           {"/*", "*/", -1},     {"'", "'", -1},
        {"\"", "\"", -1},         {"begin", "end", 3},  {"class", "end", 3},
        {"interface", "end", 3},  {"record", "end", 3}, {"case", "end", 3},
        {"asm", "end", 3},        {"try", "end", 3},    {"implementation", "end", 3},
        {"package", "end", 3},    {"for", "do", 3},     {"repeat", "until", 3},
        {"while", "do", 3},       {"if", "then", 3},    {"if", "else", 4},
        {"</", ">", -1},
    };
    return table;
}

namespace {

// Kinds 3 and 4 both stand for keywords.
bool KindFits(int kind, const TMatchToken &token)
{
    return kind < 0 || token.Keyword;
}

} // namespace

// Only the start of the match is returned, not its line; -1 also covers a line out of range, no
// token at pos and a text the table does not know.
qsizetype TMatchingTokenSearch::Find(int line, qsizetype pos) const
{
    if (line < 0 || line >= FLineCount)
        return -1;
    const QList<TMatchToken> tokens = FTokensOf(line);
    qsizetype at = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (pos >= tokens[i].Start && pos < tokens[i].Start + tokens[i].Length) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return -1;
    const TMatchToken &token = tokens[at];
    // Lowercased so "BEGIN" and "Begin" match table entries and each other.
    const QString text = token.Text.toLower();
    const QList<TMatchTokenEntry> &table = MatchTokenTable();

    const TMatchTokenEntry *entry = nullptr;
    bool opening = false;
    for (const TMatchTokenEntry &e : table) {
        if (KindFits(e.Kind, token) && text == QLatin1String(e.Open)) {
            entry = &e;
            opening = true;
            break;
        }
    }
    if (!entry) {
        for (const TMatchTokenEntry &e : table) {
            if (KindFits(e.Kind, token) && text == QLatin1String(e.Close)) {
                entry = &e;
                break;
            }
        }
    }
    if (!entry)
        return -1;

    // Only entries of the same group take part: a punctuation pair never mixes with keywords. For
    // "end", openers become begin, class, interface, record, case, asm, try, implementation and
    // package, and closers just "end".
    QSet<QString> openers, closers;
    for (const TMatchTokenEntry &e : table) {
        if ((e.Kind < 0) != (entry->Kind < 0))
            continue;
        if (qstrcmp(e.Close, entry->Close) == 0)
            openers.insert(QLatin1String(e.Open));
        if (qstrcmp(e.Open, entry->Open) == 0)
            closers.insert(QLatin1String(e.Close));
    }
    const int kind = entry->Kind;
    // Forwards a closer lowers the depth and an opener raises it; backwards the
    // other way round. Closers are tried first, so a quote closes a quote.
    int depth = 1;
    const auto step = [&](const TMatchToken &t) {
        // For keyword pairs, tokens not styled as keywords (an "end" in a string or comment) are
        // skipped.
        if (!KindFits(kind, t))
            return false;
        const QString s = t.Text.toLower();
        const QSet<QString> &lower = opening ? closers : openers;
        const QSet<QString> &raise = opening ? openers : closers;
        if (lower.contains(s))
            return --depth == 0;
        if (raise.contains(s))
            ++depth;
        return false;
    };

    // Tokens after the start token on its own line come first, then the following lines whole.
    if (opening) {
        for (qsizetype i = at + 1; i < tokens.size(); ++i)
            if (step(tokens[i]))
                return tokens[i].Start;
        for (int l = line + 1; l < FLineCount; ++l)
            for (const TMatchToken &t : FTokensOf(l))
                if (step(t))
                    return t.Start;
    } else {
        for (qsizetype i = at - 1; i >= 0; --i)
            if (step(tokens[i]))
                return tokens[i].Start;
        // Backwards each earlier line is walked from its last token to its first.
        for (int l = line - 1; l >= 0; --l) {
            const QList<TMatchToken> lineTokens = FTokensOf(l);
            for (qsizetype i = lineTokens.size() - 1; i >= 0; --i)
                if (step(lineTokens[i]))
                    return lineTokens[i].Start;
        }
    }
    return -1;
}

} // namespace Korvex
