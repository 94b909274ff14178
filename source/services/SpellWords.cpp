/*
 * Finds word boundaries directly in UTF-8 bytes, without converting the text. decodeAt reads one
 * code point leniently, and isWordChar and isApostrophe classify it. NextSpellWord returns the
 * first word that starts at or after a position, passing over the rest of a word already in
 * progress. SpellWordAt returns the word under or just before a caret by walking back and then
 * scanning forward. Both rely on scanWord, which stops after MaxSpellWordChars and marks longer
 * runs TooLong. An apostrophe belongs to a word only when a word character follows it.
 */
#include "services/SpellWords.h"

namespace Korvex {

namespace {

// Decodes the code point at pos; `size` gets its length (1 for a bad byte).
char32_t decodeAt(QByteArrayView s, qsizetype pos, int &size)
{
    const auto b0 = uchar(s[pos]);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4. A continuation byte or any other lead byte gives 0, which counts as bad.
    int n = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the text decodes as U+FFFD with size 1.
    if (n == 0 || pos + n > s.size()) {
        size = 1;
        return 0xFFFD;
    }
    char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int i = 1; i < n; ++i) {
        const auto b = uchar(s[pos + i]);
        // A bad continuation byte also gives size 1, so scanning resumes at the very next byte.
        if ((b & 0xC0) != 0x80) {
            size = 1;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    size = n;
    return c;
}

bool isWordChar(char32_t c)
{
    // In ASCII only letters and digits count, so the underscore and all punctuation end a word.
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // Invalid bytes decode to U+FFFD, which is never a word character, so they split words.
    if (c == 0xFFFD)
        return false;
    // Combining marks count as word characters, so accents written as separate code points stay
    // inside the word.
    return QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Mark_NonSpacing
        || QChar::category(c) == QChar::Mark_SpacingCombining;
}

// An ASCII quote, a backtick and two non-ASCII apostrophe-like code points all count.
bool isApostrophe(char32_t c) { return c == '\'' || c == '`' || c == 0xB4 || c == 0x2019; }

// Start of the code point that holds pos.
qsizetype charStart(QByteArrayView s, qsizetype pos)
{
    while (pos > 0 && (uchar(s[pos]) & 0xC0) == 0x80)
        --pos;
    return pos;
}

// Returns -1 at the start of the text; wordCharAt treats -1 as not a word character.
qsizetype prevChar(QByteArrayView s, qsizetype pos) { return pos > 0 ? charStart(s, pos - 1) : -1; }

bool wordCharAt(QByteArrayView s, qsizetype pos)
{
    if (pos < 0 || pos >= s.size())
        return false;
    int size = 0;
    return isWordChar(decodeAt(s, pos, size));
}

// Scans a word from its first character; sets End and TooLong.
void scanWord(QByteArrayView s, TSpellWord &word)
{
    qsizetype pos = word.Start;
    int chars = 0;
    while (pos < s.size()) {
        int size = 0;
        const char32_t c = decodeAt(s, pos, size);
        if (isWordChar(c)) {
            pos += size;
        } else if (isApostrophe(c) && wordCharAt(s, pos + size)) {
            pos += size;
        } else {
            break;
        }
        // Apostrophes count toward the limit too. The scan stops one character past
        // MaxSpellWordChars, with End after that character.
        if (++chars > MaxSpellWordChars) {
            word.TooLong = true;
            break;
        }
    }
    word.End = pos;
}

} // namespace

TSpellWord NextSpellWord(QByteArrayView utf8, qsizetype from, qsizetype end)
{
    TSpellWord word;
    // end is clamped to the text size; a from inside a character is moved back to that character's
    // lead byte.
    end = std::min(end, utf8.size());
    qsizetype pos = charStart(utf8, std::max<qsizetype>(from, 0));
    // Pass over the rest of a word that began before `from`.
    if (wordCharAt(utf8, prevChar(utf8, pos))) {
        while (pos < end) {
            int size = 0;
            const char32_t c = decodeAt(utf8, pos, size);
            if (!isWordChar(c) && !(isApostrophe(c) && wordCharAt(utf8, pos + size)))
                break;
            pos += size;
        }
    }
    // Only the start must lie before end; scanWord itself may run past end.
    while (pos < end) {
        int size = 0;
        const char32_t c = decodeAt(utf8, pos, size);
        if (isWordChar(c)) {
            word.Start = pos;
            scanWord(utf8, word);
            if (word.TooLong) {
                // Skip the rest of the long run too, within the range.
                pos = word.End;
                while (pos < end && wordCharAt(utf8, pos)) {
                    int n = 0;
                    decodeAt(utf8, pos, n);
                    pos += n;
                }
                word.End = std::max(word.End, pos);
            }
            return word;
        }
        pos += size;
    }
    // Returned with no Start set when no word starts before end.
    return word;
}

TSpellWord SpellWordAt(QByteArrayView utf8, qsizetype pos)
{
    pos = charStart(utf8, std::clamp<qsizetype>(pos, 0, utf8.size()));
    qsizetype start = pos;
    // The caret may stand just after the word.
    if (!wordCharAt(utf8, start)) {
        const qsizetype before = prevChar(utf8, start);
        if (!wordCharAt(utf8, before))
            return {};
        start = before;
    }
    // The walk back is limited to MaxSpellWordChars + 1 steps, so a very long run does not scan
    // back to the start of the text.
    for (int chars = 0; chars <= MaxSpellWordChars; ++chars) {
        const qsizetype before = prevChar(utf8, start);
        if (before < 0)
            break;
        int size = 0;
        const char32_t c = decodeAt(utf8, before, size);
        if (isWordChar(c)) {
            start = before;
        } else if (isApostrophe(c) && wordCharAt(utf8, prevChar(utf8, before))) {
            start = before;
        } else {
            break;
        }
    }
    TSpellWord word;
    word.Start = start;
    // Scanning forward from the start also takes in the characters after the caret.
    scanWord(utf8, word);
    return word;
}

} // namespace Korvex
