#pragma once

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

// What a word is as a link; a word is text between link separators.
TLinkKind LinkKind(const QString &word);

// True for the characters that end a link word: blanks, tabs, quotes,
// apostrophes, parentheses, angle, square and curly brackets.
bool IsLinkSeparator(QChar c);

// The word around index of a line: [start, start + length). Empty at a separator.
struct TLinkWord {
    qsizetype start = 0;
    qsizetype length = 0;
};
TLinkWord LinkWordAt(const QString &line, qsizetype index);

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
