/*
 * Exercises the encoding layer: single-byte tables, recoding between pages, streaming decoding,
 * byte-order marks, Cyrillic page detection, the system page, the UTF-8 scanner, and the lists
 * that name code pages and build the encoding menus. The system page is forced to 1251 through
 * KORVEX_ANSI_CODEPAGE before any test, and several expectations (detection fallbacks, the
 * "Default (1251)" menu entry) depend on it. Code-page list tests call BuildCodepageList on the
 * shared list, and the list is expected to be empty before the first build. The selection tests
 * work on a small hand-made TCodepageList so that row indexes and codepage numbers stay easy to
 * follow.
 */
#include "encodings/Codepage.h"
#include "encodings/EncodingSelection.h"
#include "encodings/CodepageList.h"
#include "encodings/SingleByteTable.h"
#include "encodings/Utf8Scan.h"
#include "platform/SystemCodepage.h"

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSet>
#include <QTest>

using namespace Korvex;

// Code-page tables, recoding, detection and the code-page lists.
class tst_Codepage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Set before any test runs, so SystemAnsiCodepage gives 1251 to every test unless one
        // changes it.
        qputenv("KORVEX_ANSI_CODEPAGE", "1251");
    }

    void everyByteComesBack_data()
    {
        QTest::addColumn<int>("codepage");
        // One row per single-byte page in KnownCodepages, named by its number.
        for (const TCodepageInfo &info : KnownCodepages()) {
            if (info.singleByte)
                QTest::addRow("%d", info.codepage) << info.codepage;
        }
    }

    void everyByteComesBack()
    {
        QFETCH(int, codepage);
        const TSingleByteTable *t = TSingleByteTable::Get(codepage);
        QVERIFY(t);
        // Collects the decoded characters so that two bytes sharing one character fail, with the
        // byte in hex as the message.
        QSet<char16_t> seen;
        for (int b = 0; b < 256; ++b) {
            const char16_t c = t->Decode(uchar(b));
            QVERIFY2(!seen.contains(c), qPrintable(QString::number(b, 16)));
            seen.insert(c);
            // Together with the distinct check this makes each table a one-to-one map of all 256
            // bytes, so a byte a page leaves undefined must still decode to a character of its own
            // and encode back.
            QCOMPARE(t->Encode(c), b);
        }
    }

    void knownCharacters_data()
    {
        QTest::addColumn<int>("codepage");
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("character");
        QTest::newRow("1251 a") << 1251 << 0xE0 << 0x430;
        QTest::newRow("1251 yo") << 1251 << 0xB8 << 0x451;
        // An undefined byte decodes to the character with its own number, 0x98, which keeps the
        // table one-to-one.
        QTest::newRow("1251 undefined 98") << 1251 << 0x98 << 0x98;
        QTest::newRow("866 a") << 866 << 0xA0 << 0x430;
        QTest::newRow("20866 a") << 20866 << 0xC1 << 0x430;
        QTest::newRow("1252 euro") << 1252 << 0x80 << 0x20AC;
        QTest::newRow("1252 undefined 81") << 1252 << 0x81 << 0x81;
        QTest::newRow("10007 A") << 10007 << 0x80 << 0x410;
        QTest::newRow("37 A") << 37 << 0xC1 << int('A');
    }

    void knownCharacters()
    {
        QFETCH(int, codepage);
        QFETCH(int, byte);
        const TSingleByteTable *t = TSingleByteTable::Get(codepage);
        QVERIFY(t);
        QTEST(int(t->Decode(uchar(byte))), "character");
    }

    void convertText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<QByteArray>("expected");
        // The rows below convert w, d and k into each other in all six directions, so the three
        // are the same text in 1251, 866 and KOI8-R.
        const QByteArray w("\xEF\xF0\xE8\xE2\xE5\xF2 \xB8"), d("\xAF\xE0\xA8\xA2\xA5\xE2 \xF1"),
            k("\xD0\xD2\xC9\xD7\xC5\xD4 \xA3");
        QTest::newRow("1251 -> 866") << w << 1251 << 866 << d;
        QTest::newRow("1251 -> KOI8-R") << w << 1251 << 20866 << k;
        QTest::newRow("866 -> 1251") << d << 866 << 1251 << w;
        QTest::newRow("866 -> KOI8-R") << d << 866 << 20866 << k;
        QTest::newRow("KOI8-R -> 1251") << k << 20866 << 1251 << w;
        QTest::newRow("KOI8-R -> 866") << k << 20866 << 866 << d;
        // With equal source and target the bytes come back unchanged, whatever they are.
        QTest::newRow("equal pages unchanged") << QByteArray("\x98\xFF") << 866 << 866 << QByteArray("\x98\xFF");
        // A character the target cannot hold becomes '?', so two bytes in give two bytes out.
        QTest::newRow("unrepresentable keeps length") << QByteArray("\xE0\x80") << 1252 << 1251
                                                      << QByteArray("?\x88");
        QTest::newRow("to UTF-8") << w << 1251 << 65001 << QStringLiteral(u"привет ё").toUtf8();
        // The explicit length keeps both bytes; read little-endian they are one UTF-16 unit,
        // giving one 1251 byte.
        QTest::newRow("UTF-16LE to 1251") << QByteArray("\x3F\x04", 2) << 1200 << 1251 << QByteArray("\xEF");
    }

    void convertText()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, source);
        QFETCH(int, target);
        QTEST(ConvertText(text, source, target), "expected");
    }

    void convertLines()
    {
        QList<QByteArray> lines{"\xE0", "b\xFF"};
        // Converts each element of the list in place.
        ConvertLines(lines, 1251, 20866);
        QCOMPARE(lines, QList<QByteArray>({"\xC1", "b\xD1"}));
    }

    void streamDecodingMatchesWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("codepage");
        // The explicit length 13 keeps the embedded NUL bytes.
        QTest::newRow("UTF-16 LE, pair and lone surrogate")
            << QByteArray("a\x00\x3D\xD8\x00\xDE\n\x00\x00\xD8x\x00z", 13) << 1200;
        QTest::newRow("UTF-32 BE, LF bytes inside characters")
            << QByteArray("\x00\x00\x0A\x0A\x00\x01\x0A\x0A\xFF\x00\x00\x0A\x00", 13) << 12001;
        QTest::newRow("ISO-2022-JP shift across a break") << QByteArray("\x1B$B0!\n0!\x1B(Bx\x1B$") << 50220;
        QTest::newRow("Shift-JIS, invalid and cut") << QByteArray("\x82\xA0\xFF\x82\n\x93\xFA\x82") << 932;
        QTest::newRow("UTF-7 base64 run") << QByteArray("a+BBYEOA-b+BBY\n+-") << 65000;
        QTest::newRow("1251") << QByteArray("\xEF\xF0\x98\n") << 1251;
    }

    // Cut anywhere, in two or three pieces, a stream decodes as the whole does.
    void streamDecodingMatchesWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, codepage);
        const QByteArray whole = DecodeToUtf8(bytes, codepage);
        // A non-empty reference keeps an empty decode from letting every split pass.
        QVERIFY(!whole.isEmpty());
        // Every pair a <= b, including cuts at 0 and at the end that give empty pieces; for 13
        // bytes that is 14 * 15 / 2 = 105 splits.
        for (qsizetype a = 0; a <= bytes.size(); ++a) {
            for (qsizetype b = a; b <= bytes.size(); ++b) {
                TStreamDecoder stream(codepage);
                QByteArray out;
                stream.Decode(QByteArrayView(bytes).first(a), false, out);
                stream.Decode(QByteArrayView(bytes).sliced(a, b - a), false, out);
                // Only the last call passes true, so bytes held back at a cut are flushed only at
                // the end.
                stream.Decode(QByteArrayView(bytes).sliced(b), true, out);
                QVERIFY2(out == whole, qPrintable(QStringLiteral("cut at %1 and %2").arg(a).arg(b)));
            }
        }
    }

    void marks_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("utf16");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("FF FE") << QByteArray("\xFF\xFEx") << 1200 << false;
        QTest::newRow("FE FF") << QByteArray("\xFE\xFF") << 1201 << false;
        // One byte is too short for a mark, so 0 comes back.
        QTest::newRow("one byte") << QByteArray("\xFF") << 0 << false;
        QTest::newRow("EF BB BF") << QByteArray("\xEF\xBB\xBF") << 0 << true;
        // Two of the three bytes are not a UTF-8 mark.
        QTest::newRow("EF BB") << QByteArray("\xEF\xBB") << 0 << false;
    }

    void marks()
    {
        QFETCH(QByteArray, head);
        QTEST(ReadUtf16Mark(head), "utf16");
        QTEST(HasUtf8Mark(head), "utf8");
    }

    void swapUtf16Bytes()
    {
        QByteArray s("abcde");
        SwapUtf16Bytes(s);
        // Each pair of bytes swaps and the odd last byte stays: "abcde" becomes "badce".
        QCOMPARE(s, QByteArray("badce"));
    }

    void detection_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("codepage");
        QTest::newRow("W wins") << QByteArray("\xF0\xF1\xF2") << 1251;
        QTest::newRow("D wins") << QByteArray("\xA0\xA1\xE0") << 866;
        QTest::newRow("K wins") << QByteArray("\xC0\xC1\xE0") << 20866;
        // A tie between 1251 and KOI8-R goes to 1251.
        QTest::newRow("W ties K") << QByteArray("\xF0\xC0") << 1251;
        // With no 1251 candidate a tie falls back to the system page, 1251 as initTestCase set it.
        QTest::newRow("D ties K, no W") << QByteArray("\x80\xC0") << 1251 + 0; // system page
        // Text with no high bytes also gives the system page, as the 20866 check in systemCodepage
        // shows.
        QTest::newRow("ASCII") << QByteArray("hello") << 1251;
    }

    void detection()
    {
        QFETCH(QByteArray, text);
        QTEST(DetectCyrillicCodepage(text), "codepage");
    }

    void systemCodepage()
    {
        QCOMPARE(SystemAnsiCodepage(), 1251);
        // The variable is read again on each call, so the change takes effect at once, for
        // detection too.
        qputenv("KORVEX_ANSI_CODEPAGE", "20866");
        QCOMPARE(SystemAnsiCodepage(), 20866);
        QCOMPARE(DetectCyrillicCodepage(QByteArrayView("abc")), 20866);
        // Restored so that tests run after this one see the same page as initTestCase set.
        qputenv("KORVEX_ANSI_CODEPAGE", "1251");
        // Charset names match in upper and lower case; an unknown name gives 0.
        QCOMPARE(CodepageOfCharsetName("UTF-8"), 65001);
        QCOMPARE(CodepageOfCharsetName("koi8-r"), 20866);
        QCOMPARE(CodepageOfCharsetName("ISO-8859-5"), 28595);
        QCOMPARE(CodepageOfCharsetName("CP1251"), 1251);
        QCOMPARE(CodepageOfCharsetName("ANSI_X3.4-1968"), 20127);
        QCOMPARE(CodepageOfCharsetName("nonsense"), 0);
    }

    // The fast UTF-8 check agrees with the byte-by-byte one: valid text of random
    // characters, with one byte changed in most rounds, at lengths that cross the
    // check's 32-byte blocks.
    void utf8ScanMatchesReference()
    {
        // A fixed seed makes every run, and so every failure, the same.
        QRandomGenerator rng(5);
        // The ranges give one- to four-byte forms; the last two straddle the surrogate block and
        // the end of the 16-bit range.
        const quint32 ranges[][2] = {{0x20, 0x7F}, {0x80, 0x7FF}, {0x400, 0x4FF}, {0x800, 0xFFFF},
            {0x10000, 0x10FFFF}, {0xD7F0, 0xE010}, {0xFFF0, 0x10010}};
        for (int round = 0; round < 20000; ++round) {
            QByteArray s;
            // Up to 89 characters of up to 4 bytes each, so lengths run from 0 to 356 bytes across
            // several 32-byte blocks.
            const int n = int(rng.bounded(90));
            for (int i = 0; i < n; ++i) {
                const auto &r = ranges[rng.bounded(int(std::size(ranges)))];
                const quint32 cp = r[0] + rng.bounded(r[1] - r[0]);
                // Surrogates cannot be encoded on their own in UTF-8, so that character is left
                // out.
                if (cp >= 0xD800 && cp <= 0xDFFF)
                    continue;
                s += QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1).toUtf8();
            }
            // Three rounds in four change one byte of a non-empty string.
            if (!s.isEmpty() && rng.bounded(4) != 0) {
                const int k = int(rng.bounded(int(s.size())));
                static const uchar special[] = {0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4,
                    0xF5, 0xFF, 0x9F, 0xA0, 0x8F, 0x90, 0x00};
                // Half the time the new byte is a boundary value from the list of lead and
                // continuation bytes, otherwise any byte.
                s[k] = char(rng.bounded(2) ? special[rng.bounded(int(std::size(special)))] : rng.bounded(256));
                // One in eight of those rounds also cuts the string right after the changed byte,
                // so it may end inside a sequence.
                if (rng.bounded(8) == 0)
                    s.truncate(k + 1);
            }
            const TUtf8Scan a = ScanUtf8(s), b = ScanUtf8Reference(s);
            QVERIFY2(a.valid == b.valid, s.toHex().constData());
            // The multi-byte flag is compared only for valid text.
            if (a.valid)
                QVERIFY2(a.multiByte == b.multiByte, s.toHex().constData());
        }
    }

    void codepageList()
    {
        // Empty until the first build in this process.
        QVERIFY(CodepageList().IsEmpty());
        BuildCodepageList();
        const TCodepageList &list = CodepageList();
        QCOMPARE(list.NameOf(1200), QStringLiteral("Unicode"));
        QCOMPARE(list.NameOf(1201), QStringLiteral("Unicode Big Endian"));
        QCOMPARE(list.NameOf(1251), QStringLiteral("Cyrillic (Windows)"));
        QCOMPARE(list.NameOf(866), QStringLiteral("Cyrillic (DOS)"));
        QCOMPARE(list.NameOf(20866), QStringLiteral("Cyrillic (KOI8-R)"));
        QCOMPARE(list.NameOf(1252), QStringLiteral("Western European (Windows)"));
        // Looking a page up by name ignores case.
        QCOMPARE(list.CodepageOf(QStringLiteral("cyrillic (windows)")), 1251);
        // Described pages come first, each group sorted by name ignoring case.
        const QList<TCodepageEntry> &e = list.Entries();
        QVERIFY(e.contains(TCodepageEntry{QStringLiteral("ISO-8859-10"), 28600}));
        // plain becomes the index of the first entry without a description, where the second group
        // starts; both groups must be non-empty.
        qsizetype plain = 0;
        while (plain < e.size() && !FindCodepage(e[plain].codepage)->description.isEmpty())
            ++plain;
        QVERIFY(plain > 0 && plain < e.size());
        for (qsizetype i = 1; i < e.size(); ++i) {
            // The two groups are sorted separately, so the pair across the boundary is not
            // compared.
            if (i == plain)
                continue;
            QVERIFY2(e[i - 1].name.compare(e[i].name, Qt::CaseInsensitive) <= 0, qPrintable(e[i].name));
        }
        for (qsizetype i = plain; i < e.size(); ++i)
            QVERIFY(FindCodepage(e[i].codepage)->description.isEmpty());
    }

    void encodingChoices()
    {
        TCodepageList list;
        list.SetEntries({{QStringLiteral("Cyrillic (DOS)"), 866}, {QStringLiteral("Cyrillic (KOI8-R)"), 20866}});
        QList<int> numbers;
        // The user names are matched to pages ignoring case; an unknown name stays in the menu
        // with page 0.
        const QList<TCodepageEntry> choices =
            BuildEncodingChoices({QStringLiteral("cyrillic (koi8-r)"), QStringLiteral("Klingon")}, list, {}, &numbers);
        // The menu is Autoselect, the system default, a separator (empty name, 0), the user
        // entries, another separator and Edit...; the default shows the 1251 set in initTestCase.
        const QList<TCodepageEntry> expected{{QStringLiteral("Autoselect"), 65535},
            {QStringLiteral("Default (1251)"), 1251}, {QString(), 0}, {QStringLiteral("cyrillic (koi8-r)"), 20866},
            {QStringLiteral("Klingon"), 0}, {QString(), 0}, {QStringLiteral("Edit..."), 0}};
        QCOMPARE(choices, expected);
        // numbers holds the page of each user entry only, in menu order.
        QCOMPARE(numbers, QList<int>({20866, 0}));
        // With no user names the menu drops from seven entries to four.
        QCOMPARE(BuildEncodingChoices({}, list).size(), 4);
    }

    // A first start's short list: the names the list gives the pages, which the
    // choices look up again to the same numbers.
    void defaultUserList()
    {
        BuildCodepageList();
        const QStringList names = DefaultUserCodepageNames(CodepageList());
        QList<int> numbers;
        BuildEncodingChoices(names, CodepageList(), {}, &numbers);
        // Each default name looks up to its page again, in this order.
        QCOMPARE(numbers, QList<int>({1251, 866, 20866, 1252, 28595, 65001, 1200, 1201}));
        TCodepageList partial;
        partial.SetEntries({{QStringLiteral("Unicode"), 1200}, {QStringLiteral("Cyrillic (DOS)"), 866}});
        // Only names present in the list are kept, in the default order, not the order given to
        // SetEntries: 866 before 1200.
        QCOMPARE(DefaultUserCodepageNames(partial), QStringList({"Cyrillic (DOS)", "Unicode"}));
    }

    // The two lists of "Select Encodings"; a step is a move of rows, the result
    // the chosen code pages in order.
    void encodingSelection_data()
    {
        QTest::addColumn<QStringList>("userList");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("target");
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<int>("available");
        // The list: A 1, B 2, C 3, D 4, E 5.
        const QStringList ab{"b", "A"};
        // Names match ignoring case and "x" is dropped; chosen keeps user-list order, B then A,
        // leaving 5 - 2 = 3 available.
        QTest::newRow("user list by number, in its order; unknown dropped")
            << QStringList{"B", "x", "a"} << "" << QList<int>() << 0 << QList<int>{2, 1} << 3;
        // After B and A are chosen the available rows are C, D, E; rows 2 and 0 are E and C,
        // appended in list order as C then E, leaving only D.
        QTest::newRow("choose two: to the end, in list order")
            << ab << "choose" << QList<int>{2, 0} << 0 << QList<int>{2, 1, 3, 5} << 1;
        // B goes back to the end of the available list, giving 4 available and A alone chosen.
        QTest::newRow("unchoose: back to the end of the available")
            << ab << "unchoose" << QList<int>{0} << 0 << QList<int>{1} << 4;
        // A is placed before the target row D, giving B, C, A, D.
        QTest::newRow("drag down onto the last") << QStringList{"a", "b", "c", "d"} << "move" << QList<int>{0}
                                                 << 3 << QList<int>{2, 3, 1, 4} << 1;
        // The moved rows keep their list order, C then D, whatever order the rows are given in,
        // and land before the target A.
        QTest::newRow("drag two up onto the first") << QStringList{"a", "b", "c", "d"} << "move"
                                                    << QList<int>{3, 2} << 0 << QList<int>{3, 4, 1, 2} << 1;
        // A target of -1 places the rows after the last, giving B, C, A.
        QTest::newRow("drop below the last") << QStringList{"a", "b", "c"} << "move" << QList<int>{0} << -1
                                             << QList<int>{2, 3, 1} << 2;
    }

    void encodingSelection()
    {
        QFETCH(QStringList, userList);
        QFETCH(QString, step);
        QFETCH(QList<int>, rows);
        QFETCH(int, target);
        TCodepageList list;
        list.SetEntries({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}});
        TEncodingSelection selection(list, userList);
        if (step == "choose")
            selection.Choose(rows);
        else if (step == "unchoose")
            selection.Unchoose(rows);
        else if (step == "move")
            selection.MoveChosen(rows, target);
        QList<int> chosen;
        for (const TCodepageEntry &e : selection.Chosen())
            chosen << e.codepage;
        QTEST(chosen, "chosen");
        QTEST(int(selection.Available().size()), "available");
        QStringList names;
        for (const TCodepageEntry &e : selection.Chosen())
            names << e.name;
        // UserList is the names of the chosen entries, in the same order.
        QCOMPARE(selection.UserList(), names);
    }

    // The single-byte page for text that leaves the program in the system's legacy page.
    void legacyCodepage_data()
    {
        QTest::addColumn<int>("defaultCodepage");
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<int>("legacy");
        // A single-byte default is returned as it is, whatever the language.
        QTest::newRow("single-byte default wins") << 866 << QLocale::English << 866;
        QTest::newRow("UTF-8 default, Russian") << 65001 << QLocale::Russian << 1251;
        QTest::newRow("UTF-8 default, Polish") << 65001 << QLocale::Polish << 1250;
        // Russian and Polish get their own pages with a UTF-8 default; Japanese falls back to
        // 1252.
        QTest::newRow("UTF-8 default, Japanese") << 65001 << QLocale::Japanese << 1252;
    }
    void legacyCodepage()
    {
        QFETCH(int, defaultCodepage);
        QFETCH(QLocale::Language, language);
        QFETCH(int, legacy);
        QCOMPARE(Korvex::LegacyCodepage(defaultCodepage, language), legacy);
    }
};

QTEST_GUILESS_MAIN(tst_Codepage)
#include "tst_Codepage.moc"
