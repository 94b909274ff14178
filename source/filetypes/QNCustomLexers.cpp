/*
 * Two line lexers, one for form files and one for grammar files, each turning one line's bytes
 * into one style byte per byte and returning whether the line ended inside an unfinished "{ }"
 * comment. Both fill the styles with the space style first, then finish any comment carried over
 * from the previous line. They then walk the line token by token: each branch picks an end and a
 * style, fill paints that range, and the scan resumes there. Shared helpers scan Pascal-style
 * strings and brace comments, and keyword tests ignore case.
 */
#include "filetypes/QNCustomLexers.h"

#include <QList>

namespace {

bool isIdentStart(char c)
{
    // Bytes from 0x80 up count as letters, so every byte of a UTF-8 encoded letter stays inside
    // one identifier.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (uchar(c) >= 0x80);
}
bool isIdentChar(char c)
{
    return isIdentStart(c) || (c >= '0' && c <= '9');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool inList(const QByteArray &word, std::initializer_list<const char *> words)
{
    // Lowercased first, so "Object" and "OBJECT" both match the lowercase keyword lists.
    const QByteArray w = word.toLower();
    for (const char *k : words)
        if (w == k)
            return true;
    return false;
}

void fill(QByteArray &styles, qsizetype from, qsizetype to, int style)
{
    for (qsizetype i = from; i < to; ++i)
        styles[i] = char(style);
}

// Scans "'...'" pieces joined by "#nn" codes; returns the end of the string token.
qsizetype scanPascalString(const QByteArray &s, qsizetype i)
{
    // Pieces chain until a byte that is neither a quote nor '#': 'It''s'#13#10 scans as 'It', 's',
    // #13 and #10 and ends just past the 0. An unclosed quote runs to the line's end.
    while (i < s.size()) {
        if (s.at(i) == '\'') {
            ++i;
            while (i < s.size() && s.at(i) != '\'')
                ++i;
            if (i < s.size())
                ++i;
        } else if (s.at(i) == '#') {
            ++i;
            // Digits and '$' are accepted after '#', so a "#$" code scans as one piece.
            while (i < s.size() && (isDigit(s.at(i)) || s.at(i) == '$'))
                ++i;
        } else {
            break;
        }
    }
    return i;
}

// Finishes a "{ }" comment that starts at i (or continues there); sets state.
qsizetype scanBraceComment(const QByteArray &s, qsizetype i, int &state)
{
    // Returns the position just past '}' with state 0; with no '}' it returns the line's end with
    // state 1, so the next line starts inside the comment.
    while (i < s.size() && s.at(i) != '}')
        ++i;
    if (i < s.size()) {
        state = 0;
        return i + 1;
    }
    state = 1;
    return i;
}

} // namespace

int LexDfmLine(const QByteArray &s, int state, QByteArray &styles)
{
    // Sizes styles to the line so each byte has exactly one style byte.
    styles.fill(char(dfmSpace), s.size());
    qsizetype i = 0;
    // State 1 means the previous line ended inside a brace comment, so everything up to the first
    // '}' is still comment.
    if (state == 1) {
        const qsizetype end = scanBraceComment(s, 0, state);
        fill(styles, 0, end, dfmComment);
        i = end;
    }
    while (i < s.size()) {
        const char c = s.at(i);
        // Default token: one byte styled as a symbol.
        qsizetype end = i + 1;
        int style = dfmSymbol;
        if (isSpace(c)) {
            style = dfmSpace;
        } else if (c == '{') {
            end = scanBraceComment(s, i + 1, state);
            style = dfmComment;
        } else if (c == '/' && i + 1 < s.size() && s.at(i + 1) == '/') {
            end = s.size();
            style = dfmComment;
        } else if (c == '\'' || (c == '#' && i + 1 < s.size() && isDigit(s.at(i + 1)))) {
            end = scanPascalString(s, i);
            style = dfmString;
        } else if (isDigit(c) || (c == '-' && i + 1 < s.size() && isDigit(s.at(i + 1))) || c == '$') {
            end = i + 1;
            while (end < s.size() && (isIdentChar(s.at(end)) || s.at(end) == '.'))
                ++end;
            style = dfmNumber;
        } else if (isIdentStart(c)) {
            while (end < s.size() && isIdentChar(s.at(end)))
                ++end;
            const QByteArray word = s.mid(i, end - i);
            style = inList(word, {"object", "end", "inherited", "inline", "item"}) ? dfmKey : dfmIdentifier;
        }
        fill(styles, i, end, style);
        i = end;
    }
    return state;
}

int LexMsgLine(const QByteArray &s, int state, QByteArray &styles)
{
    styles.fill(char(msgSpace), s.size());
    qsizetype i = 0;
    if (state == 1) {
        const qsizetype end = scanBraceComment(s, 0, state);
        fill(styles, 0, end, msgComment);
        i = end;
    }
    while (i < s.size()) {
        const char c = s.at(i);
        qsizetype end = i + 1;
        int style = msgSymbol;
        if (isSpace(c)) {
            style = msgSpace;
        } else if (s.mid(i, 4) == "|><|") {
            end = i + 4;
            style = msgTerminator;
        } else if (c == '{') {
            end = scanBraceComment(s, i + 1, state);
            style = msgComment;
        } else if (c == '\'' || c == '#') {
            end = scanPascalString(s, i);
            // Guarantees the scan moves on by at least one byte.
            if (end == i)
                end = i + 1;
            style = msgString;
        } else if (isIdentStart(c)) {
            while (end < s.size() && isIdentChar(s.at(end)))
                ++end;
            const QByteArray word = s.mid(i, end - i);
            style = inList(word, {"beginproc", "chars", "enclosedby", "endproc", "identstart", "keys", "sampletext",
                                  "samplesource", "sensitive", "tokentypes"})
                ? msgKey
                : msgIdentifier;
        }
        fill(styles, i, end, style);
        i = end;
    }
    return state;
}
