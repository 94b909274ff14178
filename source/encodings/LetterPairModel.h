#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <array>

namespace Korvex {

// Letter-pair (bigram) statistics of Russian and English prose. Text decoded in
// the wrong code page is full of pairs that prose never has (a Latin letter
// inside a Cyrillic word, "Рџ", a capital after a small letter, stand-in
// characters), so the mean log-probability of a text's pairs tells readable
// text from mojibake where counting byte ranges cannot.
class TLetterPairModel {
public:
    // Symbols a character falls into: word boundary, the Russian letters (ё
    // apart), the Latin letters, a digit, common punctuation, any other letter,
    // any other symbol, and characters no text should hold.
    enum : int {
        symBoundary = 0,
        symCyrillic = 1,  // а..я, then ё: 33 symbols
        symLatin = 34,    // a..z: 26 symbols
        symDigit = 60,
        symPunct,
        symOtherLetter,
        symOtherSymbol,
        symBad,           // U+FFFD, controls, surrogates, private use
        SymbolCount
    };

    struct TScore {
        double logProb = 0; // sum over the pairs (natural log)
        qsizetype pairs = 0;
        qsizetype chars = 0;
        qsizetype nonAscii = 0;
        double Mean() const { return pairs ? logProb / double(pairs) : 0.0; }
    };

    // Counts the pairs of a corpus (whitespace runs count as one boundary).
    explicit TLetterPairModel(QStringView corpus);
    // The model of the corpus that ships with the program.
    static const TLetterPairModel &Shipped();

    static int SymbolOf(char32_t c);
    // Scores text; UTF-8 input may hold invalid bytes, which score as symBad.
    TScore Score(QStringView text) const;
    TScore ScoreUtf8(QByteArrayView utf8) const;

private:
    template <class Next>
    TScore scoreChars(Next next) const;

    std::array<std::array<float, SymbolCount>, SymbolCount> FLog{};
};

} // namespace Korvex
