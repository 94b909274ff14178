/*
 * Builds a table of natural-log probabilities that one symbol follows another from a corpus, and
 * scores text by summing those logs over its pairs. SymbolOf folds every character into a symbol
 * for both the constructor and scoreChars, and both collapse whitespace runs into one boundary, so
 * text is judged the way the corpus was counted. Score and ScoreUtf8 differ only in the callback
 * that feeds characters to scoreChars.
 */
#include "encodings/LetterPairModel.h"

#include "encodings/Utf8.h"

#include <QString>

#include <cmath>

namespace Korvex {

// The UTF-8 bytes of the two corpora that Shipped joins, with their lengths.
extern const unsigned char kCorpusRussian[];
extern const unsigned kCorpusRussianSize;
extern const unsigned char kCorpusEnglish[];
extern const unsigned kCorpusEnglishSize;

namespace {

// A small letter followed by a capital inside a word: rare in prose, typical of
// KOI8-R and 1251 read as each other, whose letters swap case.
constexpr float kCaseFlipPenalty = -4.0f;
// Stand-ins and controls mean bytes that decode to nothing readable.
constexpr float kBadPenalty = -6.0f;

bool isUpperLetter(char32_t c)
{
    return (c >= u'А' && c <= u'Я') || c == u'Ё' || (c >= 'A' && c <= 'Z')
        || (c >= 0x80 && QChar::isUpper(c));
}

bool isLowerLetter(char32_t c)
{
    return (c >= u'а' && c <= u'я') || c == u'ё' || (c >= 'a' && c <= 'z')
        || (c >= 0x80 && QChar::isLower(c));
}

} // namespace

int TLetterPairModel::SymbolOf(char32_t c)
{
    if (c < 0x80) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            return symBoundary;
        if (c < 0x20 || c == 0x7F)
            return symBad;
        // ORing in 0x20 folds an ASCII capital onto its small letter, so both cases share one
        // symbol: 'Q' (0x51) becomes 'q' (0x71).
        const char32_t lower = c | 0x20;
        if (lower >= 'a' && lower <= 'z')
            return symLatin + int(lower - 'a');
        if (c >= '0' && c <= '9')
            return symDigit;
        switch (c) {
        case '.': case ',': case ';': case ':': case '!': case '?': case '-': case '"': case '\'':
        case '(': case ')':
            return symPunct;
        default:
            return symOtherSymbol;
        }
    }
    // Case is dropped here too: 'Б' and 'б' both give symCyrillic + 1, and ё/Ё take the last slot,
    // 32.
    if (c >= u'А' && c <= u'Я')
        return symCyrillic + int(c - u'А');
    if (c >= u'а' && c <= u'я')
        return symCyrillic + int(c - u'а');
    if (c == u'ё' || c == u'Ё')
        return symCyrillic + 32;
    switch (c) {
    case 0xA0: case 0x2009: case 0x202F: case 0x2028: case 0x2029:
        return symBoundary;
    case u'«': case u'»': case u'—': case u'–': case u'…': case u'“': case u'”': case u'„': case u'‘': case u'’':
    case u'№':
        return symPunct;
    default:
        break;
    }
    if (c == 0xFFFD || (c >= 0x80 && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xE000 && c <= 0xF8FF)
        || c > 0x10FFFF)
        return symBad;
    return QChar::isLetter(c) ? symOtherLetter : symOtherSymbol;
}

template <class Next>
TLetterPairModel::TScore TLetterPairModel::scoreChars(Next next) const
{
    TScore s;
    int prev = symBoundary;
    char32_t prevChar = ' ';
    char32_t c;
    while (next(c)) {
        ++s.chars;
        if (c >= 0x80)
            ++s.nonAscii;
        const int sym = SymbolOf(c);
        // Collapsing whitespace runs here matches the constructor, so "a  b" gives the same pairs
        // as "a b".
        if (sym == symBoundary && prev == symBoundary)
            continue;
        // The first pair starts from symBoundary, so the start of the text counts as the start of
        // a word.
        float p = FLog[prev][sym];
        if (sym == symBad)
            p += kBadPenalty;
        // Symbols carry no case, so the case flip is checked on the characters themselves.
        if (isUpperLetter(c) && isLowerLetter(prevChar))
            p += kCaseFlipPenalty;
        s.logProb += p;
        ++s.pairs;
        prev = sym;
        prevChar = c;
    }
    // The end of the text closes its last word.
    if (prev != symBoundary) {
        s.logProb += FLog[prev][symBoundary];
        ++s.pairs;
    }
    return s;
}

TLetterPairModel::TScore TLetterPairModel::Score(QStringView text) const
{
    qsizetype i = 0;
    return scoreChars([&](char32_t &c) {
        if (i >= text.size())
            return false;
        const QChar u = text[i++];
        // A high surrogate followed by a low one becomes one code point; a lone surrogate is
        // passed on as it is and scores as symBad.
        if (u.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate())
            c = QChar::surrogateToUcs4(u, text[i++]);
        else
            c = u.unicode();
        return true;
    });
}

TLetterPairModel::TScore TLetterPairModel::ScoreUtf8(QByteArrayView utf8) const
{
    const uchar *p = reinterpret_cast<const uchar *>(utf8.data());
    const uchar *const end = p + utf8.size();
    return scoreChars([&](char32_t &c) {
        if (p >= end)
            return false;
        if (*p < 0x80) {
            c = *p++;
            return true;
        }
        qint32 cp;
        p += Utf8::decode(p, end, cp, true);
        // A negative result from the decoder becomes U+FFFD, which SymbolOf maps to symBad.
        c = cp < 0 ? char32_t(0xFFFD) : char32_t(cp);
        return true;
    });
}

TLetterPairModel::TLetterPairModel(QStringView corpus)
{
    std::array<std::array<double, SymbolCount>, SymbolCount> counts{};
    std::array<double, SymbolCount> targets{};
    int prev = symBoundary;
    // The corpus is read one UTF-16 unit at a time, so a character outside the BMP counts as two
    // symBad units.
    for (const QChar ch : corpus) {
        const int sym = SymbolOf(ch.unicode());
        if (sym == symBoundary && prev == symBoundary)
            continue;
        counts[prev][sym] += 1;
        targets[sym] += 1;
        prev = sym;
    }
    // Add-half smoothing. A symbol the corpus never leaves (other letters and
    // symbols) is followed as often as each symbol occurs at all.
    constexpr double alpha = 0.5;
    double total = 0;
    for (double t : targets)
        total += t;
    for (int a = 0; a < SymbolCount; ++a) {
        double row = 0;
        for (double n : counts[a])
            row += n;
        for (int b = 0; b < SymbolCount; ++b) {
            // Example with 65 symbols: a row of 100 pairs where b was seen 10 times gives 10.5 /
            // 132.5 ≈ 0.079, and an unseen b gives 0.5 / 132.5, log ≈ -5.58.
            const double p = row > 0 ? (counts[a][b] + alpha) / (row + alpha * double(SymbolCount))
                                     : (targets[b] + alpha) / (total + alpha * double(SymbolCount));
            FLog[a][b] = float(std::log(p));
        }
    }
}

const TLetterPairModel &TLetterPairModel::Shipped()
{
    // Built once, on the first call. The newline between the corpora is a boundary, so the last
    // Russian word and the first English word never form a pair.
    static const TLetterPairModel model(
        QString::fromUtf8(reinterpret_cast<const char *>(kCorpusRussian), qsizetype(kCorpusRussianSize))
        + QLatin1Char('\n')
        + QString::fromUtf8(reinterpret_cast<const char *>(kCorpusEnglish), qsizetype(kCorpusEnglishSize)));
    return model;
}

} // namespace Korvex
