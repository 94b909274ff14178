#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace Korvex {

// A token of a highlighted line: where it starts (any position unit the caller
// likes, as long as it grows along the text), its length, its text and whether
// the highlighter styles it as a keyword.
struct TMatchToken {
    qsizetype Start = 0;
    qsizetype Length = 0;
    QString Text;
    bool Keyword = false;
};

// One entry of the matching-token table: open and close token and the kind of
// token they must be (-1: any; 3 and 4: the highlighter's keywords).
struct TMatchTokenEntry {
    const char *Open;
    const char *Close;
    int Kind;
};

// The pairs the matching-token search knows, in the order they are tried.
const QList<TMatchTokenEntry> &MatchTokenTable();

// Finds the token that matches the one at pos on line: from an opener forwards
// to the closer that brings the nesting depth to zero, from a closer backwards
// to its opener. Openers of a pair are all entries' open tokens that share its
// close token ("begin", "case", "try"... all close with "end"); closers all
// close tokens that share its open token ("if" ends at "then" or "else").
// Returns the start of the matching token, or -1.
class TMatchingTokenSearch {
public:
    using TLineTokens = std::function<QList<TMatchToken>(int line)>;

    TMatchingTokenSearch(int lineCount, TLineTokens tokensOf)
        : FLineCount(lineCount), FTokensOf(std::move(tokensOf)) {}

    qsizetype Find(int line, qsizetype pos) const;

private:
    int FLineCount;
    TLineTokens FTokensOf;
};

} // namespace Korvex
