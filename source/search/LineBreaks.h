#pragma once

#include <QByteArrayView>

namespace Korvex {

// Finds line breaks (LF, CR LF, CR) in a byte buffer with memchr/memrchr.
// Remembers the last LF looked up in each direction, so walking a buffer line
// by line stays linear even where one kind of break never occurs (no CR in an
// LF file, no LF in a CR file).
class TLineBreaks {
public:
    explicit TLineBreaks(QByteArrayView text) : FText(text) {}

    // The start of the line holding pos: just past the last break in [lo, pos).
    qsizetype LineStart(qsizetype pos, qsizetype lo);
    // The end of the line holding pos: the first CR or LF in [pos, hi), else hi.
    qsizetype LineEnd(qsizetype pos, qsizetype hi);
    // The start of the next line, for a line that ends in a break at pos.
    qsizetype AfterBreak(qsizetype pos) const;
    // Where the previous line ends, for a line starting at pos > 0.
    qsizetype BeforeBreak(qsizetype pos) const;
    // The number of line breaks in [lo, hi); a CR LF split by hi counts at its LF.
    qsizetype CountBreaks(qsizetype lo, qsizetype hi) const;
    // The length of the UTF-8 character at pos (1 for an invalid byte).
    qsizetype CharLength(qsizetype pos) const;

private:
    qsizetype NextLf(qsizetype pos, qsizetype hi);
    qsizetype PrevLf(qsizetype pos, qsizetype lo);

    QByteArrayView FText;
    // No LF in [FAheadFrom, FAheadAt); FAheadAt is an LF or FAheadHi.
    qsizetype FAheadFrom = -1, FAheadAt = -1, FAheadHi = -1;
    // No LF in (FBackAt, FBackTo); FBackAt is an LF or FBackLo - 1.
    qsizetype FBackTo = -1, FBackAt = -1, FBackLo = -1;
};

} // namespace Korvex
