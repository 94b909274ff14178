#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>

namespace Korvex {

// Kinds of links found in a word of text.
enum TLinkKind : int {
    lkNone = 0,
    lkScheme = 1,   // an address with a scheme ("http://", "news:"...) or "mailto:" and an address
    lkEmail = 2,    // an e-mail address without a scheme
    lkWww = 3,      // an address that begins with "www."
};

// Longer words are never links: the patterns then need not run on a hex dump
// or a base64 line.
constexpr qsizetype MaxLinkWordLength = 2048;

// What a word is as a link; a word is text between link separators.
TLinkKind LinkKind(const QString &word);
// The same for a word in UTF-8, as the editor control holds it.
TLinkKind LinkKind(QByteArrayView utf8Word);

// True for the characters that end a link word: blanks, tabs, quotes,
// apostrophes, parentheses, angle, square and curly brackets.
bool IsLinkSeparator(QChar c);

// The word around index of a line: [start, start + length). Empty at a separator.
struct TLinkWord {
    qsizetype start = 0;
    qsizetype length = 0;
};
TLinkWord LinkWordAt(const QString &line, qsizetype index);

// The link words of the part [from, to) of one line [lineStart, lineEnd) of a
// UTF-8 text, as byte ranges. Words cut by from or to are read whole, so the
// work stays near the part: a word is followed at most MaxLinkWordLength
// characters beyond it before it counts as too long.
struct TLinkSpan {
    qsizetype Start = 0;
    qsizetype End = 0;
    friend bool operator==(const TLinkSpan &, const TLinkSpan &) = default;
};
struct TLinkScan {
    QList<TLinkSpan> Links;
    // The bytes that were looked at: [from, to) widened to whole words.
    qsizetype Start = 0;
    qsizetype End = 0;
};
// text holds the bytes from textStart on: all of them, or only the window
// LinkScanWindow names, which spares a caller a contiguous copy of a huge text.
TLinkScan FindLinkWords(QByteArrayView text, qsizetype lineStart, qsizetype lineEnd, qsizetype from, qsizetype to,
                        qsizetype textStart = 0);
// The bytes FindLinkWords reads for these arguments.
TLinkSpan LinkScanWindow(qsizetype lineStart, qsizetype lineEnd, qsizetype from, qsizetype to);

// What a click on a link word opens: only the part of the word that matched,
// as a strict URL of one of the known schemes ("www." opens as http, an e-mail
// address as "mailto:" with the address alone). Invalid for anything else.
struct TLinkTarget {
    QUrl url;
    // Schemes that start a terminal session or an old network service: the user confirms first.
    bool ask = false;
};
TLinkTarget LinkTarget(const QString &word);

} // namespace Korvex
