/*
 * Tests three search helpers with Qt Test data rows: escape expansion that uses the document's own
 * line break, the recent-entry list with case-aware duplicate handling, and the search for the
 * token that pairs with the one under the caret. The matching-token test builds each line's tokens
 * with the local tokenize helper and hands them to TMatchingTokenSearch through a callback.
 * Positions are absolute offsets from the start of the whole text, so each earlier line adds its
 * length plus one for its break, and the test converts its line and column pairs in the same way.
 */
#include "search/ExpandEscapes.h"
#include "search/HistoryList.h"
#include "search/MatchingToken.h"

#include <QTest>

using namespace Korvex;

namespace {

// Tokens of a line as a highlighter would give them: words, and punctuation one
// character at a time ("/*", "*/" and "</" as one); words listed in keywords
// are keyword tokens. Starts count from the text's beginning.
QList<TMatchToken> tokenize(const QStringList &lines, int line, const QStringList &keywords)
{
    qsizetype base = 0;
    for (int i = 0; i < line; ++i)
        base += lines[i].size() + 1;
    const QString &s = lines[line];
    QList<TMatchToken> out;
    for (qsizetype i = 0; i < s.size();) {
        // Whitespace separates tokens but never becomes one, so a caret on a blank finds no token.
        if (s[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        // A run of letters and digits is one word; any other character is a one-character token
        // unless the pair check below extends it to two.
        if (s[i].isLetterOrNumber()) {
            while (j < s.size() && s[j].isLetterOrNumber())
                ++j;
        } else if (j < s.size() && (s.mid(i, 2) == u"/*" || s.mid(i, 2) == u"*/" || s.mid(i, 2) == u"</")) {
            ++j;
        }
        const QString text = s.mid(i, j - i);
        // The keyword test lowercases the token, so "Begin" also counts, provided the keyword list
        // is in lower case.
        out.append({base + i, j - i, text, keywords.contains(text.toLower())});
        i = j;
    }
    return out;
}

} // namespace

class tst_SearchText : public QObject {
    Q_OBJECT
private slots:
    void expandEscapes_data();
    void expandEscapes();
    void historyList();
    void matchingToken_data();
    void matchingToken();
};

void tst_SearchText::expandEscapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lineBreak");
    QTest::addColumn<QString>("expected");

    const QString crlf = QStringLiteral("\r\n"), lf = QStringLiteral("\n");
    // CR LF is passed here to show that the document's line break affects only \n, not \t.
    QTest::newRow("tab") << QStringLiteral("a\\tb") << crlf << QStringLiteral("a\tb");
    QTest::newRow("new line is the document's, LF") << QStringLiteral("a\\nb") << lf << QStringLiteral("a\nb");
    QTest::newRow("new line is the document's, CR LF") << QStringLiteral("a\\nb") << crlf << QStringLiteral("a\r\nb");
    QTest::newRow("f is a line feed, r a return") << QStringLiteral("\\f\\r") << crlf << QStringLiteral("\n\r");
    QTest::newRow("bell, backspace, blank, vertical tab") << QStringLiteral("\\a\\b\\s\\v") << lf
                                                          << QStringLiteral("\a\b \v");
    QTest::newRow("decimal code") << QStringLiteral("\\065") << lf << QStringLiteral("A");
    // Only the single digit before the non-digit x is read, giving code 9, which is a tab.
    QTest::newRow("short decimal code then text") << QStringLiteral("\\9x") << lf << QStringLiteral("\tx");
    // Reading stops after three digits, so "0650" yields code 65, "A", followed by a literal 0.
    QTest::newRow("three digits at most") << QStringLiteral("\\0650") << lf << QStringLiteral("A0");
    // 300 exceeds 255, so only the backslash is dropped and the digits stay as text.
    QTest::newRow("code past 255 keeps its digits") << QStringLiteral("\\300") << lf << QStringLiteral("300");
    QTest::newRow("trailing backslash stays") << QStringLiteral("ab\\") << lf << QStringLiteral("ab\\");
    // The first pair yields one backslash, and the following n is copied as is rather than forming
    // \n.
    QTest::newRow("escaped backslash is not read again") << QStringLiteral("\\\\n") << lf << QStringLiteral("\\n");
    QTest::newRow("other characters lose the backslash") << QStringLiteral("\\q\\ж") << lf << QStringLiteral("qж");
}

void tst_SearchText::expandEscapes()
{
    QFETCH(QString, text);
    QFETCH(QString, lineBreak);
    QFETCH(QString, expected);
    QCOMPARE(ExpandEscapes(text, lineBreak), expected);
}

void tst_SearchText::historyList()
{
    QStringList items{QStringLiteral("one"), QStringLiteral("Two"), QStringLiteral("three")};
    // Case-insensitive: "two" is the same entry, moved to the front as it was written.
    THistoryList::Add(items, QStringLiteral("two"), false, 3);
    // The stored spelling "Two" is kept rather than the added "two", and the list stays at three
    // entries.
    QCOMPARE(items, (QStringList{"Two", "one", "three"}));
    // Case-sensitive: a new entry pushes the last one out.
    THistoryList::Add(items, QStringLiteral("ONE"), true, 3);
    // "ONE" differs from "one" when case counts, so it is new, and with a limit of 3 "three" falls
    // off the end.
    QCOMPARE(items, (QStringList{"ONE", "Two", "one"}));
    // An empty entry is refused: Add returns -1 and leaves the list as it was.
    QCOMPARE(THistoryList::Add(items, QString(), true, 3), -1);
    QCOMPARE(items.size(), 3);
    THistoryList::Trim(items, 1);
    QCOMPARE(items, QStringList{"ONE"});
}

void tst_SearchText::matchingToken_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column"); // 0-based in the line
    QTest::addColumn<int>("expectedLine"); // -1: no match
    QTest::addColumn<int>("expectedColumn");

    // In "  try (f(1));" column 6 is the outer "(" and column 11 its ")", with the inner pair at 8
    // and 10.
    const QStringList pascal{"begin", "  if a then", "  case x of", "  end;", "  try (f(1));", "  end", "end."};
    QTest::newRow("begin to its end over nested case and try") << pascal << 0 << 2 << 6 << 0;
    QTest::newRow("end back to the case that opened it") << pascal << 3 << 2 << 2 << 2;
    QTest::newRow("if to then") << pascal << 1 << 2 << 1 << 7;
    QTest::newRow("bracket to its closer") << pascal << 4 << 6 << 4 << 11;
    QTest::newRow("closer back over a nested pair") << pascal << 4 << 11 << 4 << 6;
    // Column 0 of "  if a then" is a blank, which has no token, so the result is -1.
    QTest::newRow("no token under the caret") << pascal << 1 << 0 << -1 << 0;
    // The first "(" has no closer because the only ")" belongs to the second.
    QTest::newRow("unbalanced") << QStringList{"((x)"} << 0 << 0 << -1 << 0;
    QTest::newRow("keyword kind: a word that is no keyword") << QStringList{"begin x", "end"} << 0 << 6 << -1 << 0;
    const QStringList html{"<p>", "</p>"};
    // "</" is one token and pairs with the ">" at column 3 of the same line, not with "<p>".
    QTest::newRow("tag closer") << html << 1 << 0 << 1 << 3;
    QTest::newRow("comment opener to closer") << QStringList{"/* a", "b */"} << 0 << 0 << 1 << 2;
}

void tst_SearchText::matchingToken()
{
    QFETCH(QStringList, lines);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, expectedLine);
    QFETCH(int, expectedColumn);

    const QStringList keywords{"begin", "end", "if", "then", "else", "case", "try", "of"};
    // The search gets the line count and a callback that makes a line's tokens on demand; the
    // lambda holds lines and keywords by reference, and both live longer than search.
    TMatchingTokenSearch search(int(lines.size()), [&](int l) { return tokenize(lines, l, keywords); });
    qsizetype base = 0;
    for (int i = 0; i < line; ++i)
        base += lines[i].size() + 1;
    // Find takes the line and the absolute caret offset and returns the absolute start of the
    // matching token, or -1.
    const qsizetype found = search.Find(line, base + column);
    if (expectedLine < 0) {
        // When no match is expected, expectedColumn is not checked.
        QCOMPARE(found, qsizetype(-1));
        return;
    }
    qsizetype expected = 0;
    for (int i = 0; i < expectedLine; ++i)
        expected += lines[i].size() + 1;
    QCOMPARE(found, expected + expectedColumn);
}

QTEST_GUILESS_MAIN(tst_SearchText)
#include "tst_SearchText.moc"
