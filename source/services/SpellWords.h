#pragma once

#include <QByteArrayView>
#include <QString>

namespace Korvex {

// Words longer than this are not checked: Base64 or a minified line would cost
// a lookup each and are never words.
constexpr int MaxSpellWordChars = 100;
// How far in bytes the scans below may read beyond the range they are given
// (a word of MaxSpellWordChars + 1 characters of up to four bytes, and one more):
// a window this much wider than a range is as good as the whole text.
constexpr qsizetype SpellWordReachBytes = (MaxSpellWordChars + 2) * 4;

// A word of UTF-8 text as byte positions.
struct TSpellWord {
    qsizetype Start = -1;
    qsizetype End = -1;
    bool TooLong = false;
    bool Found() const { return Start >= 0; }
    QString Text(QByteArrayView utf8) const { return QString::fromUtf8(utf8.sliced(Start, End - Start)); }
};

// The first word that starts at or after `from` and before `end`: letters,
// digits and combining marks, with an apostrophe (' ` ´ ’) between two letters.
// A word already running at `from` is passed over. A word may run past `end`;
// one past MaxSpellWordChars is reported TooLong, its End where scanning stopped.
TSpellWord NextSpellWord(QByteArrayView utf8, qsizetype from, qsizetype end);

// The word around a byte position (its start up to MaxSpellWordChars back), or none.
TSpellWord SpellWordAt(QByteArrayView utf8, qsizetype pos);

} // namespace Korvex
