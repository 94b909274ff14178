/*
 * Checks the HTML and RTF exporters by giving them UTF-8 text with a parallel array of one style
 * byte per text byte, and collecting everything they emit through a callback into one byte array.
 * A shared look maps lexer style 1 to a single green italic comment attribute. Each export runs
 * Begin, then one or more AddText calls, then End. The HTML cases compare the charset label and
 * escaped body per codepage, the header and style classes, and the clipboard and fragment layouts.
 * The RTF case parses the output with a small reader and compares the decoded text with the input.
 */
#include "shell/ExporterRTF.h"
#include "shell/ExtSynExporterHTML.h"

#include <QStack>
#include <QtTest>

using namespace Korvex;

namespace {

// A look with one attribute ("comment", green italic) on lexer style 1.
TExportLook commentLook()
{
    TExportLook look;
    look.FontName = QStringLiteral("Mono");
    look.FontSize = 10;
    // The attribute's class name is built from the language and attribute names. The colour
    // 0x008000 is what the HTML test expects as #008000 and the RTF test as green 128.
    look.Attributes = {{ExportClassName(QStringLiteral("C/C++"), QStringLiteral("Comment")), 0x008000, -1, 2}};
    // StyleAttribute maps a lexer style byte to an index into Attributes, so bytes styled 1 use
    // attribute 0, the comment.
    look.StyleAttribute[1] = 0;
    return look;
}

// Style 0 for every byte, or one style for all.
QByteArray stylesFor(const QByteArray &text, char style = 0) { return QByteArray(text.size(), style); }

// With pieceSize 0 or below, the whole text goes in one AddText call. Otherwise text and styles
// are cut at the same offsets: for example, 7 bytes with pieceSize 3 give slices at 0, 3 and 6 of
// lengths 3, 3 and 1.
QByteArray exportHtml(const QByteArray &utf8, const QByteArray &styles, int codepage, bool clipboard = false,
                      int pieceSize = 0)
{
    QByteArray out;
    // Each emitted piece is appended in order, so out holds the document exactly as the exporter
    // streams it.
    TExtSynExporterHTML exporter([&out](QByteArrayView piece) { out += piece.toByteArray(); });
    exporter.ExportToClipboard = clipboard;
    exporter.SetCodepage(codepage);
    exporter.Begin(commentLook());
    if (pieceSize <= 0)
        pieceSize = int(utf8.size()) + 1;
    for (qsizetype i = 0; i < utf8.size(); i += pieceSize)
        exporter.AddText(QByteArrayView(utf8).sliced(i, std::min<qsizetype>(pieceSize, utf8.size() - i)),
                         QByteArrayView(styles).sliced(i, std::min<qsizetype>(pieceSize, utf8.size() - i)));
    exporter.End();
    return out;
}

// The body between the font span and its end.
QByteArray body(const QByteArray &html)
{
    // The font span's opening tag ends in ;"> (see the fragment test), so the body starts 3 bytes
    // after it. It ends at the last span close that is followed by the code close.
    const qsizetype from = html.indexOf(";\">") + 3;
    return html.mid(from, html.lastIndexOf("</span>\r\n</code>") - from);
}

// A small RTF reader: checks that groups are balanced and gives the text with
// \uN escapes (surrogate pairs joined) decoded and \par as "\n".
bool readRtf(const QByteArray &rtf, QString &text)
{
    // depth counts open groups. A close brace that takes it below zero fails at once, and any
    // depth other than zero at the end fails too.
    int depth = 0;
    text.clear();
    QString units;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                return false;
        } else if (c == '\\') {
            // A backslash before a backslash or a brace is a literal character. Otherwise a
            // control word of letters follows, with an optional signed number and one optional
            // delimiting space.
            const char n = rtf.at(i + 1);
            if (n == '\\' || n == '{' || n == '}') {
                text += QLatin1Char(n);
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < rtf.size() && std::isalpha(uchar(rtf.at(j))))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < rtf.size() && (rtf.at(k) == '-' || std::isdigit(uchar(rtf.at(k)))))
                ++k;
            while (k < rtf.size() && std::isdigit(uchar(rtf.at(k))))
                ++k;
            const int param = rtf.mid(j, k - j).toInt();
            if (k < rtf.size() && rtf.at(k) == ' ')
                ++k;
            if (word == "u") {
                text += QChar(char16_t(quint16(qint16(param))));
                if (k < rtf.size() && rtf.at(k) == '?')
                    ++k;
            } else if (word == "par") {
                text += QLatin1Char('\n');
            } else if (word == "tab") {
                text += QLatin1Char('\t');
            } else if (word == "fonttbl" || word == "colortbl") {
                // Skip the table's group.
                int inner = 1;
                // The whole table group is skipped. inner starts at 1 for the brace already
                // counted in depth, and the decrement below matches the closing brace consumed
                // here.
                while (k < rtf.size() && inner > 0) {
                    inner += rtf.at(k) == '{' ? 1 : rtf.at(k) == '}' ? -1 : 0;
                    ++k;
                }
                --depth;
            }
            // k points just past the control word and its delimiter, so setting i to k - 1 lets
            // the loop's ++i resume there.
            i = k - 1;
        } else if (c != '\r' && c != '\n' && depth > 0) {
            text += QLatin1Char(c);
        }
    }
    return depth == 0;
}

} // namespace

class tst_ExportFormats : public QObject {
    Q_OBJECT

private slots:
    void htmlCodepages_data();
    void htmlCodepages();
    void htmlHeaderAndClasses();
    void htmlSelectionInsideComment();
    void htmlPiecesSplitCharacters();
    void htmlClipboardLayout();
    void htmlFontNameQuoted();
    void rtfRoundTrip_data();
    void rtfRoundTrip();
};

// Each row gives a Windows-style codepage number, the input text, the exact body bytes and the
// charset label the header must name. Characters the codepage cannot hold come out as numeric
// references, as the Greek letter and the last Latin-1 character show.
void tst_ExportFormats::htmlCodepages_data()
{
    QTest::addColumn<int>("codepage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("charset");
    const QString cyr = QString::fromUtf8("Жж");
    QTest::newRow("1251 escapes, Greek as reference")
        << 1251 << QString::fromUtf8("a<b&c\"Жж α") << QByteArray("a&lt;b&amp;c&quot;\xC6\xE6 &#945;")
        << QByteArray("windows-1251");
    QTest::newRow("866 label") << 866 << cyr << QByteArray("\x86\xA6") << QByteArray("ibm866");
    QTest::newRow("koi8-r") << 20866 << cyr << QByteArray("\xF6\xD6") << QByteArray("koi8-r");
    QTest::newRow("mac label") << 10007 << cyr << QByteArray("\x86\xE6") << QByteArray("x-mac-cyrillic");
    QTest::newRow("iso-8859-5") << 28595 << cyr << QByteArray("\xB6\xD6") << QByteArray("iso-8859-5");
    QTest::newRow("latin-1 entities")
        << 28591 << QString::fromUtf8("é€™©¬¶Ж") << QByteArray("&eacute;&euro;&trade;&copy;\xAC\xB6&#1046;")
        << QByteArray("iso-8859-1");
    // Under 65001 only the markup character is escaped, and all other text passes through as UTF-8
    // bytes.
    QTest::newRow("utf-8 keeps everything") << 65001 << QString::fromUtf8("Жα😀>")
                                            << QByteArray("Жα😀&gt;") << QByteArray("utf-8");
}

void tst_ExportFormats::htmlCodepages()
{
    QFETCH(int, codepage);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, charset);
    const QByteArray utf8 = text.toUtf8();
    const QByteArray html = exportHtml(utf8, stylesFor(utf8), codepage);
    QVERIFY2(html.contains("content=\"text/html; charset=" + charset + "\""), html.constData());
    QCOMPARE(body(html), expected);
}

void tst_ExportFormats::htmlHeaderAndClasses()
{
    const QByteArray utf8 = "int a; // note\r\nx\n";
    QByteArray styles = stylesFor(utf8);
    // Marks the bytes from "//" up to the CR as style 1, so the comment run is "// note" and ends
    // before the line break.
    for (qsizetype i = utf8.indexOf("//"); i < utf8.indexOf('\r'); ++i)
        styles[i] = 1;
    const QByteArray html = exportHtml(utf8, styles, 65001);
    QVERIFY(html.startsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n"));
    QVERIFY(html.contains("<title>Untitled</title>\r\n"));
    QVERIFY(html.contains("body { color: #000000; background-color: #FFFFFF; }\r\n"
                          ".cc-comment { color: #008000; font-style: italic; }\r\n-->\r\n</style>"));
    // The span closes before the line break; breaks are written as CR LF.
    QCOMPARE(body(html), QByteArray("int a; <span class=\"cc-comment\">// note</span>\r\nx\r\n"));
    // The document closes the font span, code, pre, body and html in that order, with no trailing
    // break.
    QVERIFY(html.endsWith("</span>\r\n</code></pre>\r\n</body>\r\n</html>"));
}

void tst_ExportFormats::htmlSelectionInsideComment()
{
    // Part of a comment, exported alone, still carries the comment's class.
    const QByteArray utf8 = "omment te";
    const QByteArray html = exportHtml(utf8, stylesFor(utf8, 1), 1251);
    QCOMPARE(body(html), QByteArray("<span class=\"cc-comment\">omment te</span>"));
}

void tst_ExportFormats::htmlPiecesSplitCharacters()
{
    // Pieces of one and two bytes split every multi-byte character and every CR LF.
    const QByteArray utf8 = QString::fromUtf8("Жα😀\r\nб").toUtf8();
    const QByteArray whole = exportHtml(utf8, stylesFor(utf8), 65001);
    // Pieces of 1 and 2 bytes put the two-byte letters, the four-byte emoji and the CR LF across
    // separate AddText calls. The output must still equal the one-call export.
    QCOMPARE(exportHtml(utf8, stylesFor(utf8), 65001, false, 1), whole);
    QCOMPARE(exportHtml(utf8, stylesFor(utf8), 65001, false, 2), whole);
    // The input's CR LF comes out once, not doubled.
    QCOMPARE(body(whole), QString::fromUtf8("Жα😀\r\nб").toUtf8());
}

void tst_ExportFormats::htmlClipboardLayout()
{
    const QByteArray utf8 = "a<b";
    const QByteArray html = exportHtml(utf8, stylesFor(utf8), 65001, true);
    // The clipboard layout has no Version: header and no NUL byte, and it wraps the code in
    // StartFragment/EndFragment markers inside the body.
    QVERIFY(!html.contains("Version:"));
    QVERIFY(!html.contains('\0'));
    QVERIFY(html.contains("charset=utf-8"));
    QVERIFY(html.endsWith("<body>\r\n<!--StartFragment--><pre><code>a&lt;b</code></pre><!--EndFragment--></body>\r\n"
                          "</html>"));
}

void tst_ExportFormats::htmlFontNameQuoted()
{
    QByteArray out;
    TExtSynExporterHTML exporter([&out](QByteArrayView piece) { out += piece.toByteArray(); });
    // CreateFragment leaves out the document header, so the output is only pre, code and the font
    // span, which is empty because no text was added.
    exporter.CreateFragment = true;
    TExportLook look;
    look.FontName = QStringLiteral("A\"b'c");
    look.FontSize = 12;
    exporter.Begin(look);
    exporter.End();
    // The font name sits in single quotes in the CSS value, so its double quote becomes &quot; and
    // its apostrophe gets a backslash.
    QCOMPARE(out, QByteArray("<pre>\r\n<code><span style=\"font: 12pt 'A&quot;b\\'c';\"></span>\r\n</code></pre>\r\n"));
}

void tst_ExportFormats::rtfRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("cyrillic and emoji") << QString::fromUtf8("Привет, мир 😀!");
    QTest::newRow("specials and lines") << QString::fromUtf8("a{b}\\c\td\ne");
}

void tst_ExportFormats::rtfRoundTrip()
{
    QFETCH(QString, text);
    const QByteArray utf8 = text.toUtf8();
    QByteArray rtf;
    TExporterRTF exporter([&rtf](QByteArrayView piece) { rtf += piece.toByteArray(); });
    exporter.Begin(commentLook());
    // A comment run in the middle, in pieces of three bytes.
    QByteArray styles = stylesFor(utf8);
    // The bytes from a third to a half of the UTF-8 length are styled 1: for a 20-byte text,
    // indices 6 to 9.
    for (qsizetype i = utf8.size() / 3; i < utf8.size() / 2; ++i)
        styles[i] = 1;
    for (qsizetype i = 0; i < utf8.size(); i += 3)
        exporter.AddText(QByteArrayView(utf8).sliced(i, std::min<qsizetype>(3, utf8.size() - i)),
                         QByteArrayView(styles).sliced(i, std::min<qsizetype>(3, utf8.size() - i)));
    exporter.End();
    for (const char c : rtf)
        QVERIFY2(uchar(c) < 0x80, "only ASCII is written");
    // Colour 1 is black and colour 2 is the comment green, and the comment run opens its own group
    // with \cf2 and \i.
    QVERIFY(rtf.contains("{\\colortbl;\\red0\\green0\\blue0;\\red0\\green128\\blue0;}"));
    QVERIFY(rtf.contains("{\\cf2\\i "));
    QString read;
    QVERIFY2(readRtf(rtf, read), rtf.constData());
    // The output holds one more \par than the text has line breaks, and the reader turns it into
    // the trailing newline.
    QCOMPARE(read, text + QLatin1Char('\n'));
}

QTEST_GUILESS_MAIN(tst_ExportFormats)
#include "tst_ExportFormats.moc"
