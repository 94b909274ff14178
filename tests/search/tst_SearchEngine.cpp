/*
 * Tests the search engine on raw UTF-8 byte buffers. `TSearchPattern::Compile` turns the text and
 * options into a pattern, which can be shared. A `TSearchMatcher` built on that pattern runs
 * `FindForward`, `FindBackward`, `ScanAll` and `Substitute`, reporting positions as byte offsets.
 * A small reference reader splits text into lines on LF, CR or CR LF and runs QRegularExpression
 * on each one; whole-buffer, repeated-forward and repeated-backward scans are all checked against
 * it. The tests cover ranges, line anchors, whole words, caseless Cyrillic, keyboard-layout
 * search, invalid bytes, compile errors, the backtracking limit, replacement templates, and
 * sharing one pattern between threads.
 */
#include "search/SearchMatcher.h"
#include "search/SearchPattern.h"

#include <QRegularExpression>
#include <QTest>

#include <thread>
#include <vector>

using namespace Korvex;

namespace {

// Bits that tests combine with "|", such as `Regex | Case`; `options` turns them into pattern
// options.
enum Flag { Plain = 0, Case = 1, Whole = 2, Regex = 4, Layout = 8 };

TSearchPatternOptions options(int flags)
{
    TSearchPatternOptions o;
    o.CaseSensitive = flags & Case;
    o.WholeWords = flags & Whole;
    o.RegExp = flags & Regex;
    o.AnyLayout = flags & Layout;
    return o;
}

// qFatal ends the whole test run, so this helper is only for patterns expected to compile.
// `compileErrors` calls Compile directly.
std::shared_ptr<const TSearchPattern> compile(const QString &text, int flags)
{
    TSearchPattern::TError error;
    auto pattern = TSearchPattern::Compile(text, options(flags), &error);
    if (!pattern)
        qFatal("cannot compile %s: %s", qPrintable(text), qPrintable(error.Message));
    return pattern;
}

// A match as a byte offset and byte length; the defaulted == lets QCOMPARE compare whole lists.
struct Found {
    qsizetype Start, Length;
    bool operator==(const Found &) const = default;
};

// Collects every hit; returning true from the callback asks ScanAll to keep going.
QList<Found> scanAll(TSearchMatcher &m, const QByteArray &text)
{
    QList<Found> out;
    m.ScanAll(text, [&](const TSearchHit &h) {
        out.append({h.Start, h.Length});
        return true;
    });
    return out;
}

// The reading every search must agree with: each line (LF, CR LF, CR) on its
// own through Qt's regular expressions, matches collected left to right.
QList<Found> referenceMatches(const QByteArray &text, const QString &patternText, int flags)
{
    QRegularExpression::PatternOptions qopts = QRegularExpression::UseUnicodePropertiesOption;
    if (!(flags & Case))
        qopts |= QRegularExpression::CaseInsensitiveOption;
    // PatternSource gives the expression the engine itself builds from the text and options, so
    // the reference differs only in how it reads lines and bytes.
    const QRegularExpression re(TSearchPattern::PatternSource(patternText, options(flags)), qopts);
    QList<Found> out;
    qsizetype lineStart = 0;
    // `<=` also visits the empty line after a final break, where a pattern that can match nothing
    // still reports a match.
    while (lineStart <= text.size()) {
        qsizetype end = lineStart;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const QString line = QString::fromUtf8(text.mid(lineStart, end - lineStart));
        qsizetype at = 0;
        while (at <= line.size()) {
            const auto m = re.match(line, at);
            if (!m.hasMatch())
                break;
            // Converts a character position back to bytes by encoding the prefix. In a line "жa",
            // a match at character 1 is at byte lineStart + 2.
            const qsizetype s = lineStart + line.left(m.capturedStart()).toUtf8().size();
            out.append({s, m.captured().toUtf8().size()});
            // After an empty match, the search steps one character on. That is two UTF-16 units
            // when a surrogate pair starts there, so a match never starts inside one.
            at = m.capturedLength() ? m.capturedEnd() : m.capturedEnd() + (line[m.capturedEnd()].isHighSurrogate() ? 2 : 1);
        }
        if (end >= text.size())
            break;
        // CR LF counts as one break; a lone CR or LF each end a line.
        lineStart = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return out;
}

} // namespace

namespace QTest {
// QTest prints failed Found values through this, and frees the string with delete[], which is why
// it is copied with qstrdup.
template <>
char *toString(const Found &f)
{
    return qstrdup(QByteArray("(" + QByteArray::number(f.Start) + ", " + QByteArray::number(f.Length) + ")").constData());
}
} // namespace QTest

class tst_SearchEngine : public QObject {
    Q_OBJECT
private slots:
    void findForward_data();
    void findForward();
    void findBackward_data();
    void findBackward();
    void agreesWithLineByLineReading_data();
    void agreesWithLineByLineReading();
    void requiredRunKeepsEveryMatch_data();
    void requiredRunKeepsEveryMatch();
    void scanReportsLines();
    void emptyMatchesAdvanceByCharacter();
    void backwardWalksChunksOfPlainText();
    void compileErrors_data();
    void compileErrors();
    void limitIsAnErrorNotNotFound();
    void substitute_data();
    void substitute();
    void sharedPatternAcrossThreads();
};

void tst_SearchEngine::findForward_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flags");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("to");
    QTest::addColumn<qsizetype>("start"); // -1: not found
    QTest::addColumn<qsizetype>("length");

    // "x " takes 2 bytes and each Cyrillic letter takes 2, so "привет" is found at byte 2 with
    // length 12.
    const QByteArray privet = QStringLiteral("x привет y").toUtf8();
    QTest::newRow("Cyrillic folds case") << privet << QStringLiteral("ПРИВЕТ") << int(Plain) << qsizetype(0)
                                         << qsizetype(-1) << qsizetype(2) << qsizetype(12);
    QTest::newRow("Cyrillic case-sensitive") << privet << QStringLiteral("ПРИВЕТ") << int(Case) << qsizetype(0)
                                             << qsizetype(-1) << qsizetype(-1) << qsizetype(0);
    QTest::newRow("whole word, Cyrillic, prefix of a longer word")
        << QStringLiteral("приветствие").toUtf8() << QStringLiteral("привет") << int(Whole) << qsizetype(0)
        << qsizetype(-1) << qsizetype(-1) << qsizetype(0);
    QTest::newRow("whole word, case-sensitive literal checked by guards")
        << QByteArray("foobar foo") << QStringLiteral("foo") << int(Case | Whole) << qsizetype(0) << qsizetype(-1)
        << qsizetype(7) << qsizetype(3);
    // The match at 1 is rejected because "x" before it is a word character, even though the match
    // itself starts with punctuation. The one at 4 follows a blank.
    QTest::newRow("whole word starting with punctuation")
        << QByteArray("x(a (a") << QStringLiteral("(a") << int(Whole) << qsizetype(0) << qsizetype(-1)
        << qsizetype(4) << qsizetype(2);
    QTest::newRow("plain text is literal") << QByteArray("a+b a.b*") << QStringLiteral("a.b*") << int(Plain)
                                           << qsizetype(0) << qsizetype(-1) << qsizetype(4) << qsizetype(4);
    QTest::newRow("from skips earlier") << QByteArray("ab ab") << QStringLiteral("ab") << int(Case) << qsizetype(1)
                                        << qsizetype(-1) << qsizetype(3) << qsizetype(2);
    // The match at 3 would end at 5, past the end of the range at 4.
    QTest::newRow("end of range excludes a match past it")
        << QByteArray("ab ab") << QStringLiteral("ab") << int(Case) << qsizetype(1) << qsizetype(4) << qsizetype(-1)
        << qsizetype(0);
    // With the range cut at 2, "ab" still does not satisfy `$`, because the real line goes on.
    QTest::newRow("range end does not make a line end")
        << QByteArray("ab cd") << QStringLiteral("\\w+$") << int(Regex) << qsizetype(0) << qsizetype(2)
        << qsizetype(-1) << qsizetype(0);
    // The "b" after "foo" lies beyond the range, but it is still read and rejects the whole-word
    // match.
    QTest::newRow("word guard looks past the range end")
        << QByteArray("foobar") << QStringLiteral("foo") << int(Whole | Case) << qsizetype(0) << qsizetype(3)
        << qsizetype(-1) << qsizetype(0);
    // The CR is a line break, not a blank, so the match covers only the two spaces.
    QTest::newRow("trailing blanks stop at CR LF") << QByteArray("a  \r\nb") << QStringLiteral("\\s+$") << int(Regex)
                                                   << qsizetype(0) << qsizetype(-1) << qsizetype(1) << qsizetype(2);
    QTest::newRow("negated class stays in its line") << QByteArray("ab\ncd") << QStringLiteral("[^x]+")
                                                     << int(Regex) << qsizetype(0) << qsizetype(-1) << qsizetype(0)
                                                     << qsizetype(2);
    QTest::newRow("line start after CR") << QByteArray("ab\rb") << QStringLiteral("^b") << int(Regex) << qsizetype(0)
                                         << qsizetype(-1) << qsizetype(3) << qsizetype(1);
    // Starting at 1 does not make that position a line start; the next line's "b" at 3 is found.
    QTest::newRow("line start not at from mid-line")
        << QByteArray("ab\nb") << QStringLiteral("^b") << int(Regex) << qsizetype(1) << qsizetype(-1) << qsizetype(3)
        << qsizetype(1);
    // The "ing" at 2 lies before `from`, so no match may start from it; the next match is
    // "running" at 8.
    QTest::newRow("required byte earlier on the from line")
        << QByteArray("going x\nrunning") << QStringLiteral("\\w+ing") << int(Regex) << qsizetype(3)
        << qsizetype(-1) << qsizetype(8) << qsizetype(7);
    QTest::newRow("plain text with a line break never matches")
        << QByteArray("a\nb") << QStringLiteral("a\nb") << int(Plain) << qsizetype(0) << qsizetype(-1)
        << qsizetype(-1) << qsizetype(0);
    // Bytes that are not valid UTF-8 are skipped over without moving later offsets: "abc" is at
    // byte 4.
    QTest::newRow("invalid bytes before the match") << QByteArray("\xff\xfe\xc3 abc") << QStringLiteral("abc")
                                                    << int(Plain) << qsizetype(0) << qsizetype(-1) << qsizetype(4)
                                                    << qsizetype(3);
    QTest::newRow("regex over invalid bytes") << QByteArray("\xff\xc3(z)") << QStringLiteral("\\(.\\)") << int(Regex)
                                              << qsizetype(0) << qsizetype(-1) << qsizetype(2) << qsizetype(3);
    // Search that ignores the keyboard layout.
    const QByteArray mixed = QStringLiteral("say Привет, hello!").toUtf8();
    QTest::newRow("any layout: Latin keys find Russian") << mixed << QStringLiteral("ghbdtn") << int(Layout)
                                                         << qsizetype(0) << qsizetype(-1) << qsizetype(4)
                                                         << qsizetype(12);
    QTest::newRow("any layout: Russian keys find Latin") << mixed << QStringLiteral("руддщ") << int(Layout)
                                                         << qsizetype(0) << qsizetype(-1) << qsizetype(18)
                                                         << qsizetype(5);
    // All four typed keys, punctuation included, stand for letters of the other layout, so the
    // match is the four-letter word at byte 2, eight bytes long.
    QTest::newRow("any layout: punctuation keys") << QStringLiteral("x хлеб").toUtf8() << QStringLiteral("[kt,")
                                                  << int(Layout) << qsizetype(0) << qsizetype(-1) << qsizetype(2)
                                                  << qsizetype(8);
    // Case-sensitive layout search keeps case across layouts, so lower-case keys miss the capital
    // "П" and a capital "G" finds it.
    QTest::newRow("any layout: case-sensitive keeps case")
        << mixed << QStringLiteral("ghbdtn") << int(Layout | Case) << qsizetype(0) << qsizetype(-1) << qsizetype(-1)
        << qsizetype(0);
    QTest::newRow("any layout: case-sensitive capital") << mixed << QStringLiteral("Ghbdtn") << int(Layout | Case)
                                                        << qsizetype(0) << qsizetype(-1) << qsizetype(4)
                                                        << qsizetype(12);
    // "приветствие " takes 22 bytes plus a blank, so the whole-word match is at byte 23.
    QTest::newRow("any layout: whole word") << QStringLiteral("приветствие привет").toUtf8()
                                            << QStringLiteral("ghbdtn") << int(Layout | Whole) << qsizetype(0)
                                            << qsizetype(-1) << qsizetype(23) << qsizetype(12);
    QTest::newRow("any layout: off finds only the typed keys") << mixed << QStringLiteral("ghbdtn") << int(Plain)
                                                               << qsizetype(0) << qsizetype(-1) << qsizetype(-1)
                                                               << qsizetype(0);
    QTest::newRow("any layout: no effect on a regular expression")
        << QByteArray("a ghb") << QStringLiteral("п\\w+") << int(Regex | Layout) << qsizetype(0) << qsizetype(-1)
        << qsizetype(-1) << qsizetype(0);
    // The Kelvin sign takes 3 bytes, so "x", the sign and "1" together give length 5 from byte 0.
    QTest::newRow("caseless k also matches the Kelvin sign")
        << QStringLiteral("x\u212A1").toUtf8() << QStringLiteral("\\wk\\d") << int(Regex) << qsizetype(0)
        << qsizetype(-1) << qsizetype(0) << qsizetype(5);
    // Under (?i), "RUN" must be found even with the Case flag set, so no case-sensitive letters
    // may be required to appear in the text.
    QTest::newRow("inline caseless keeps letters out of the prefilter")
        << QByteArray("xx\nRUN") << QStringLiteral("(?i)run") << int(Regex | Case) << qsizetype(0) << qsizetype(-1)
        << qsizetype(3) << qsizetype(3);
}

void tst_SearchEngine::findForward()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(int, flags);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, to);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, length);

    TSearchMatcher m(compile(pattern, flags));
    TSearchMatch match;
    const TSearchResult r = m.FindForward(text, from, match, to);
    QCOMPARE(r, start < 0 ? TSearchResult::NotFound : TSearchResult::Found);
    if (start >= 0) {
        QCOMPARE(match.Start, start);
        QCOMPARE(match.Length, length);
    }
}

void tst_SearchEngine::findBackward_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flags");
    QTest::addColumn<qsizetype>("before");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("length");

    // The forward reading of "aaaaa" gives "aa" at 0 and 2. Searching back from 5 must return 2,
    // not the overlapping 3.
    QTest::newRow("overlapping candidates: the forward reading's last")
        << QByteArray("aaaaa") << QStringLiteral("aa") << int(Case) << qsizetype(5) << qsizetype(0) << qsizetype(2)
        << qsizetype(2);
    // The "ab" at 3 ends at 5, past `before` 4, so the one at 0 is returned.
    QTest::newRow("match must end before the position") << QByteArray("ab ab") << QStringLiteral("ab") << int(Plain)
                                                        << qsizetype(4) << qsizetype(0) << qsizetype(0)
                                                        << qsizetype(2);
    QTest::newRow("previous lines, regex") << QByteArray("x1\nx2\nyy") << QStringLiteral("x\\d") << int(Regex)
                                           << qsizetype(8) << qsizetype(0) << qsizetype(3) << qsizetype(2);
    QTest::newRow("previous lines, no required byte") << QByteArray("12\r\n\r\nab") << QStringLiteral("\\d+")
                                                      << int(Regex) << qsizetype(8) << qsizetype(0) << qsizetype(0)
                                                      << qsizetype(2);
    // Lines start at 0, 3 and 6. The one at 6 begins with "b", so the last "^a" is at 3.
    QTest::newRow("line start anchors each line") << QByteArray("ab\rab\rb") << QStringLiteral("^a") << int(Regex)
                                                  << qsizetype(7) << qsizetype(0) << qsizetype(3) << qsizetype(1);
    // `from` 4 bounds the walk: the "a" at 3 lies before it, and the one at 6 lies beyond
    // `before`... no, at 6 is "c" on the third line, so no "a" lies in [4, 8).
    QTest::newRow("start of range bounds the walk")
        << QByteArray("ab\nab\ncd") << QStringLiteral("a") << int(Plain) << qsizetype(8) << qsizetype(4)
        << qsizetype(-1) << qsizetype(0);
    // Backward from 33, which is inside the second word, only the first word is whole.
    QTest::newRow("Cyrillic whole word") << QStringLiteral("привет приветствие").toUtf8() << QStringLiteral("ПРИВЕТ")
                                         << int(Whole) << qsizetype(33) << qsizetype(0) << qsizetype(0)
                                         << qsizetype(12);
    // The only "ab" ends at 3, past `before` 2.
    QTest::newRow("nothing before") << QByteArray("xab") << QStringLiteral("ab") << int(Regex) << qsizetype(2)
                                    << qsizetype(0) << qsizetype(-1) << qsizetype(0);
}

void tst_SearchEngine::findBackward()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(int, flags);
    QFETCH(qsizetype, before);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, length);

    TSearchMatcher m(compile(pattern, flags));
    TSearchMatch match;
    const TSearchResult r = m.FindBackward(text, before, match, from);
    QCOMPARE(r, start < 0 ? TSearchResult::NotFound : TSearchResult::Found);
    if (start >= 0) {
        QCOMPARE(match.Start, start);
        QCOMPARE(match.Length, length);
    }
}

void tst_SearchEngine::agreesWithLineByLineReading_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flags");

    QTest::newRow("literal, case-sensitive") << QStringLiteral("ab") << int(Case);
    QTest::newRow("literal, caseless Cyrillic") << QStringLiteral("Жи") << int(Plain);
    QTest::newRow("literal, whole words") << QStringLiteral("ab") << int(Whole | Case);
    QTest::newRow("required last byte") << QStringLiteral("\\w+b") << int(Regex | Case);
    QTest::newRow("required first byte") << QStringLiteral("x\\d*") << int(Regex | Case);
    QTest::newRow("required letter in either case") << QStringLiteral("\\w+B") << int(Regex);
    QTest::newRow("no required byte, anchors") << QStringLiteral("^\\w|\\w$") << int(Regex);
    QTest::newRow("blanks at line end") << QStringLiteral("\\s+$") << int(Regex);
    QTest::newRow("empty matches") << QStringLiteral("b*") << int(Regex | Case);
    QTest::newRow("lookbehind at line start") << QStringLiteral("(?<!a)b") << int(Regex | Case);
    QTest::newRow("longer literal, case-sensitive") << QStringLiteral("babab") << int(Case);
    QTest::newRow("required run of a regex") << QStringLiteral("\\bx?abab") << int(Regex | Case);
}

// Forward, backward and whole-buffer scans all agree with the line-by-line
// reading on a text of mixed breaks, blank lines and Cyrillic.
void tst_SearchEngine::agreesWithLineByLineReading()
{
    QFETCH(QString, pattern);
    QFETCH(int, flags);

    QByteArray text;
    const char *pieces[] = {"ab", " x12 ", "жиЖИ", "\n", "\r\n", "\r", "abab", "b", "  ", "\n\n", "xAB b", "\r\r\n"};
    // A fixed seed and a linear congruential step give the same 300-piece text on every run.
    quint32 seed = 12345;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += pieces[(seed >> 16) % 12];
    }
    const QList<Found> expected = referenceMatches(text, pattern, flags);
    // Guards against a pattern that matches nothing here, which would make every comparison below
    // pass trivially.
    QVERIFY(!expected.isEmpty());

    TSearchMatcher m(compile(pattern, flags));
    QCOMPARE(scanAll(m, text), expected);

    // Find Next from each match's end walks the same matches (empty ones
    // step one character on, as the caller of a repeated find does).
    QList<Found> forward;
    TSearchMatch match;
    for (qsizetype pos = 0; pos <= text.size() && m.FindForward(text, pos, match) == TSearchResult::Found;) {
        forward.append({match.Start, match.Length});
        // Bytes 0xC0 and above start a multi-byte UTF-8 character. The only ones in these pieces
        // are two-byte Cyrillic letters, so stepping 2 lands on the next character.
        pos = match.Length ? match.End() : match.End() + (match.End() < text.size() && uchar(text[match.End()]) >= 0xC0 ? 2 : 1);
    }
    QCOMPARE(forward, expected);

    // Non-empty matches found backwards from each end are those of the forward reading.
    QList<Found> nonEmpty;
    for (const Found &f : expected)
        if (f.Length)
            nonEmpty.append(f);
    QList<Found> backward;
    // Each step searches before the previous match's start, and prepending keeps the list in text
    // order. Empty matches are skipped, and a match at 0 ends the walk.
    for (qsizetype pos = text.size(); m.FindBackward(text, pos, match) == TSearchResult::Found;) {
        if (match.Length)
            backward.prepend({match.Start, match.Length});
        if (match.Start == 0)
            break;
        pos = match.Start;
    }
    QCOMPARE(backward, nonEmpty);
}

void tst_SearchEngine::requiredRunKeepsEveryMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("text");
    // Each row's text has a line that a badly chosen required run would skip. For example, taking
    // "colou" as required would lose "color".
    QTest::newRow("word ending") << QStringLiteral("\\b\\w+ing\\b") << QByteArray("x\nsing a song\nbring\n");
    QTest::newRow("optional character") << QStringLiteral("colou?r") << QByteArray("colour\ncolor\n");
    QTest::newRow("starred character") << QStringLiteral("a*bc") << QByteArray("x\nbc\n");
    QTest::newRow("counted character") << QStringLiteral("x{0,2}yz") << QByteArray("yz\nxxyz\n");
    QTest::newRow("repeated character") << QStringLiteral("ab+c") << QByteArray("abbbc\nabc\n");
    QTest::newRow("optional group") << QStringLiteral("(ab)?cd") << QByteArray("cd\nabcd\n");
    QTest::newRow("alternation") << QStringLiteral("ab|cd") << QByteArray("cd\n");
    QTest::newRow("class") << QStringLiteral("[xy]z") << QByteArray("yz\n");
    QTest::newRow("quoted text") << QStringLiteral("\\Qa.b\\E") << QByteArray("a.b\n");
    QTest::newRow("escaped punctuation") << QStringLiteral("a\\.b") << QByteArray("a.b\nab\n");
    QTest::newRow("inline caseless") << QStringLiteral("(?i)abc") << QByteArray("ABC\n");
    QTest::newRow("hex escape") << QStringLiteral("\\x41bc") << QByteArray("Abc\n");
    QTest::newRow("property escape") << QStringLiteral("\\pLbc") << QByteArray("Abc\n");
    QTest::newRow("posix class") << QStringLiteral("[[:alpha:]]x") << QByteArray("ax\n");
}

// A regular expression's required run of characters only skips lines that
// cannot match: the scan finds what a reading of every line finds.
void tst_SearchEngine::requiredRunKeepsEveryMatch()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArray, text);
    const QList<Found> expected = referenceMatches(text, pattern, Regex | Case);
    QVERIFY(!expected.isEmpty());
    TSearchMatcher m(compile(pattern, Regex | Case));
    QCOMPARE(scanAll(m, text), expected);
}

void tst_SearchEngine::scanReportsLines()
{
    // Bytes: "a1" is 0 to 1, CR LF is 2 and 3, "b" is 4, CR is 5, "c1 d1" is 6 to 10, LF is 11,
    // then an empty line at 12 ends by an LF, and "1" is at 13. Lines are numbered from 0, and
    // LineEnd stops before the break.
    const QByteArray text = "a1\r\nb\rc1 d1\n\n1";
    TSearchMatcher m(compile(QStringLiteral("\\d"), Regex));
    QList<QList<qsizetype>> hits;
    QCOMPARE(m.ScanAll(text, [&](const TSearchHit &h) {
        hits.append({h.Line, h.LineStart, h.LineEnd, h.Start});
        return true;
    }),
             TSearchResult::Found);
    const QList<QList<qsizetype>> expected{{0, 0, 2, 1}, {2, 6, 11, 7}, {2, 6, 11, 10}, {4, 13, 14, 13}};
    QCOMPARE(hits, expected);

    // The plain path counts lines the same way, and the callback can stop it.
    TSearchMatcher plain(compile(QStringLiteral("1"), Case));
    QList<qsizetype> lines, ends;
    QCOMPARE(plain.ScanAll(text, [&](const TSearchHit &h) {
        lines.append(h.Line);
        ends.append(h.LineEnd);
        // Returning false after the third hit stops the scan, so the "1" at 13 is never reported,
        // yet the result is still Found.
        return lines.size() < 3;
    }),
             TSearchResult::Found);
    QCOMPARE(lines, (QList<qsizetype>{0, 2, 2}));
    QCOMPARE(ends, (QList<qsizetype>{2, 11, 11}));

    TSearchMatcher none(compile(QStringLiteral("7"), Plain));
    QCOMPARE(none.ScanAll(text, [](const TSearchHit &) { return true; }), TSearchResult::NotFound);
}

void tst_SearchEngine::emptyMatchesAdvanceByCharacter()
{
    // The letter at 0 and the character at 3 each take two bytes, as the boundaries 2 and 5 show.
    const QByteArray text = QStringLiteral("жa\xffz").toUtf8();
    TSearchMatcher m(compile(QStringLiteral("a*"), Regex | Case));
    // Every character boundary once, the "a" as one match, never inside the
    // two-byte letter.
    const QList<Found> expected{{0, 0}, {2, 1}, {3, 0}, {5, 0}, {6, 0}};
    QCOMPARE(scanAll(m, text), expected);
}

void tst_SearchEngine::backwardWalksChunksOfPlainText()
{
    // Long enough to need several runs handed to the engine; the only match
    // sits at the very start and in the middle of a line crossing a run border.
    QByteArray text = "needle\n";
    // About 700 KiB of text. "NEEDLE" goes in at half the size, which may fall inside a line.
    while (text.size() < 700 * 1024)
        text += "some filler line of text\n";
    const qsizetype middle = text.size() / 2;
    text.insert(middle, "NEEDLE");
    for (const int flags : {int(Plain), int(Case), int(Whole)}) {
        TSearchMatcher m(compile(QStringLiteral("needle"), flags));
        TSearchMatch match;
        QCOMPARE(m.FindBackward(text, text.size(), match), TSearchResult::Found);
        // Caseless search finds the inserted copy. Case-sensitive search skips it. The whole-word
        // rows expect 0, so at that spot the copy is not a whole word.
        QCOMPARE(match.Start, flags & Case ? 0 : (flags & Whole ? 0 : middle));
        // Backward from `middle`, only the "needle" at 0 remains.
        QCOMPARE(m.FindBackward(text, middle, match), TSearchResult::Found);
        QCOMPARE(match.Start, 0);
    }
}

void tst_SearchEngine::compileErrors_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flags");
    QTest::addColumn<qsizetype>("offset");

    // "яя(ab" fails at 5 in characters; counted in UTF-8 bytes it would be 7.
    QTest::newRow("unclosed group after Cyrillic, offset in characters")
        << QStringLiteral("яя(ab") << int(Regex) << qsizetype(5);
    QTest::newRow("bad quantifier") << QStringLiteral("ж*+*") << int(Regex) << qsizetype(3);
    // Empty text is refused even as plain text, with the error at offset 0.
    QTest::newRow("empty text") << QString() << int(Plain) << qsizetype(0);
}

void tst_SearchEngine::compileErrors()
{
    QFETCH(QString, pattern);
    QFETCH(int, flags);
    QFETCH(qsizetype, offset);

    TSearchPattern::TError error;
    QVERIFY(!TSearchPattern::Compile(pattern, options(flags), &error));
    QVERIFY(!error.Message.isEmpty());
    QCOMPARE(error.Offset, offset);
    // The same text as plain text is fine.
    if (!pattern.isEmpty())
        QVERIFY(TSearchPattern::Compile(pattern, options(Plain)));
}

void tst_SearchEngine::limitIsAnErrorNotNotFound()
{
    QByteArray text = "ok\n";
    text += QByteArray(60, 'a');
    // Nested repetition over 60 "a"s with no "b" or "c" after them backtracks until the matcher's
    // limit stops it.
    TSearchMatcher m(compile(QStringLiteral("(a+)+[bc]"), Regex));
    TSearchMatch match;
    QCOMPARE(m.FindForward(text, 3, match), TSearchResult::Error);
    QVERIFY(!m.ErrorMessage().isEmpty());
    // 3 is where both the search and the second line start.
    QCOMPARE(m.ErrorPosition(), 3);
    QCOMPARE(m.FindBackward(text, text.size(), match), TSearchResult::Error);
    QCOMPARE(m.ScanAll(text, [](const TSearchHit &) { return true; }), TSearchResult::Error);
}

void tst_SearchEngine::substitute_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("groups") << QStringLiteral("(\\w+)@(\\w+)") << int(Regex) << QByteArray("$2 at $1")
                            << QByteArray("host at user");
    // $0 and $& give the whole match, ${2} gives group 2, $$ gives a literal "$", and a lone
    // trailing "$" is kept as it is.
    QTest::newRow("whole match, braces, dollar") << QStringLiteral("(\\w+)@(\\w+)") << int(Regex)
                                                 << QByteArray("[$0|$&|${2}|$$1|$]") << QByteArray("[user@host|user@host|host|$1|$]");
    // Group 1 is unset and group 7 does not exist; both become empty.
    QTest::newRow("missing and unset groups are empty") << QStringLiteral("(x)?(\\w+)@") << int(Regex)
                                                        << QByteArray("<$1$7>") << QByteArray("<>");
    QTest::newRow("plain text keeps dollars") << QStringLiteral("user") << int(Plain) << QByteArray("$1$$")
                                              << QByteArray("$1$$");
}

void tst_SearchEngine::substitute()
{
    QFETCH(QString, pattern);
    QFETCH(int, flags);
    QFETCH(QByteArray, replacement);
    QFETCH(QByteArray, expected);

    // On a second line, so group offsets must be taken from the line's start.
    const QByteArray text = "none\n- user@host -";
    TSearchMatcher m(compile(pattern, flags));
    TSearchMatch match;
    QCOMPARE(m.FindForward(text, 0, match), TSearchResult::Found);
    // Substitute works on the last match found, so it follows the FindForward call above. The
    // match is on the second line, where group offsets must be taken from that line's start.
    QCOMPARE(m.Substitute(text, replacement), expected);
    QCOMPARE(m.FindBackward(text, text.size(), match), TSearchResult::Found);
    QCOMPARE(m.Substitute(text, replacement), expected);
}

void tst_SearchEngine::sharedPatternAcrossThreads()
{
    QByteArray text;
    for (int i = 0; i < 20000; ++i)
        text += i % 3 ? "alpha beta\n" : "gamma running\r\n";
    const auto pattern = compile(QStringLiteral("\\b\\w+ing\\b"), Regex);
    std::vector<qsizetype> counts(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own matcher over the one shared pattern, and its own counter
            // slot, so threads do not write to the same data.
            TSearchMatcher m(pattern);
            m.ScanAll(text, [&](const TSearchHit &) {
                ++counts[t];
                return true;
            });
        });
    }
    for (auto &th : threads)
        th.join();
    for (const qsizetype c : counts)
        QCOMPARE(c, 6667);
}

QTEST_GUILESS_MAIN(tst_SearchEngine)
#include "tst_SearchEngine.moc"
