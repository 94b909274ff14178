/*
 * Tests spell checking: splitting UTF-8 bytes into words, finding the word at a byte position,
 * reading word lists, the built-in word-list checker, the TSpellService front end with either a
 * word-list dictionary or the Aspell engine, and the interactive check loop driven by a scripted
 * answer callback. initTestCase points HOME and standard paths at a temporary folder and probes
 * for an installed Aspell. When the probe succeeds, its dictionary folder is remembered, and the
 * Aspell tests build private folders linked to just the languages each case needs; otherwise those
 * tests skip or return early.
 */
#include "services/QNMultiASpellChecker.h"
#include "services/SpellCheckLoop.h"
#include "services/SpellService.h"
#include "services/SpellWordList.h"
#include "services/SpellWords.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;

namespace {

// Each search for the next word starts at the End of the previous one. Words that are too long
// show as "<long>". An end of -1 means the end of the text.
QStringList wordsOf(const QByteArray &text, qsizetype from = 0, qsizetype end = -1)
{
    QStringList words;
    if (end < 0)
        end = text.size();
    for (TSpellWord w = NextSpellWord(text, from, end); w.Found(); w = NextSpellWord(text, w.End, end))
        words << (w.TooLong ? QStringLiteral("<long>") : w.Text(text));
    return words;
}

// Returns true only when the file opens and every byte is written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A document for the check loop: plain bytes, with byte ranges that stand for
// text the highlighter does not check (identifiers).
class TTextTarget : public ISpellCheckTarget
{
public:
    explicit TTextTarget(QByteArray text) : Bytes(std::move(text)) {}
    QByteArray Bytes;
    // Half-open byte ranges [start, end); IsChecked is false for any position inside one of them.
    QList<QPair<qsizetype, qsizetype>> Unchecked;
    // The words the loop showed, in the order it showed them.
    QStringList Shown;

    QByteArrayView Text() override { return Bytes; }
    bool IsChecked(qsizetype pos) override
    {
        for (const auto &[start, end] : Unchecked)
            if (pos >= start && pos < end)
                return false;
        return true;
    }
    void ShowWord(qsizetype start, qsizetype end) override
    {
        Shown << QString::fromUtf8(Bytes.mid(start, end - start));
    }
    void ReplaceWord(qsizetype start, qsizetype end, const QString &text) override
    {
        // A replacement can change the text's length, which moves every later byte position.
        Bytes.replace(start, end - start, text.toUtf8());
    }
};

} // namespace

// The Aspell-based tests depend on FSystemDictDir; the word-list tests use files in FDir.
class tst_Spelling : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    // Stays empty when the Aspell probe fails; the Aspell tests check this to skip.
    QString FSystemDictDir;

    // An Aspell data and dictionary folder holding the language-neutral files
    // and only the named languages' dictionaries.
    QString dictFolder(const QString &name, const QStringList &languages)
    {
        const QString folder = FDir.filePath(QStringLiteral("aspell-") + name);
        QDir().mkpath(folder);
        const QDir system(FSystemDictDir);
        // Files ending in .multi, .rws or .alias are dictionary files; all other files are
        // language-neutral and always linked. A dictionary file is linked for a language if it is
        // lang.multi or lang.rws or starts with "lang-". .alias files are never linked.
        for (const QString &file : system.entryList(QDir::Files | QDir::System)) {
            const bool dictionary = file.endsWith(QLatin1String(".multi")) || file.endsWith(QLatin1String(".rws"))
                || file.endsWith(QLatin1String(".alias"));
            bool mine = !dictionary;
            for (const QString &lang : languages)
                mine = mine || file == lang + QStringLiteral(".multi") || file.startsWith(lang + u'-')
                    || file == lang + QStringLiteral(".rws");
            if (mine && !file.endsWith(QLatin1String(".alias")))
                QFile::link(system.filePath(file), folder + u'/' + file);
        }
        return folder;
    }

    void pointAt(TQNMultiASpellChecker &checker, const QString &dictDir)
    {
        // The dictionary and data folders point at the prepared folder, and Aspell's home folder
        // points at the temporary directory, which keeps personal word lists there.
        checker.ConfigValues = {{"dict-dir", QFile::encodeName(dictDir)}, {"data-dir", QFile::encodeName(dictDir)},
                                {"home-dir", QFile::encodeName(FDir.path())}};
    }

    TSpellSettings aspellSettings(const QStringList &dictionaries)
    {
        TSpellSettings s;
        s.Engine = TSpellEngine::seAspell;
        s.AspellDictionaries = dictionaries;
        return s;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(FDir.isValid());
        // HOME is set before the probe so that even the probe reads no personal files of the real
        // user.
        qputenv("HOME", QFile::encodeName(FDir.path()));
        TQNMultiASpellChecker probe;
        // When Init fails, FSystemDictDir stays empty.
        if (probe.Init())
            FSystemDictDir = probe.ConfigValue("dict-dir");
    }

    void splitsWords_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << QByteArray("one, two;three") << 0 << QStringList{"one", "two", "three"};
        // Apostrophes and backticks inside a word belong to it, while quotes around a word do not.
        QTest::newRow("apostrophe inside") << QByteArray("don't 'quoted' it`s") << 0
                                           << QStringList{"don't", "quoted", "it`s"};
        QTest::newRow("cyrillic and digits") << QByteArray("привет мир 1st abc1") << 0
                                             << QStringList{"привет", "мир", "1st", "abc1"};
        // Starting at byte 2, inside "hello", passes over the cut word instead of reporting "llo".
        QTest::newRow("cut word passed over") << QByteArray("hello world") << 2 << QStringList{"world"};
        // Underscores and dots split words.
        QTest::newRow("identifier parts") << QByteArray("foo_bar.baz") << 0 << QStringList{"foo", "bar", "baz"};
        // 150 bytes is past the word length limit, so the run is reported as too long.
        QTest::newRow("too long") << QByteArray(150, 'a') + " ok" << 0 << QStringList{"<long>", "ok"};
        // Starting inside the long run skips the rest of it.
        QTest::newRow("long run cut at start") << QByteArray(150, 'a') + " ok" << 120 << QStringList{"ok"};
        // The invalid byte 0xFF separates the two words.
        QTest::newRow("bad bytes split") << QByteArray("ab\xff" "cd") << 0 << QStringList{"ab", "cd"};
    }
    void splitsWords()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, from);
        QFETCH(QStringList, words);
        QCOMPARE(wordsOf(text, from), words);
    }

    void wordAtPosition_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("word");
        // "ab мир don't" : мир starts at byte 3, don't at byte 10.
        QTest::newRow("inside") << 5 << "мир";
        // Byte 9 is the blank after мир, and the word ending there is still found. Byte 13 is the
        // apostrophe of "don't".
        QTest::newRow("just after") << 9 << "мир";
        QTest::newRow("apostrophe word") << 13 << "don't";
        QTest::newRow("start") << 0 << "ab";
    }
    void wordAtPosition()
    {
        QFETCH(int, pos);
        QFETCH(QString, word);
        const QByteArray text("ab мир don't");
        const TSpellWord w = SpellWordAt(text, pos);
        QVERIFY(w.Found());
        QCOMPARE(w.Text(text), word);
    }

    void readsWordLists_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("words");
        // A count in the first line is skipped, and anything after a slash or a tab is dropped.
        QTest::newRow("hunspell") << QByteArray("3\nword/AB\nother\tpo:noun\nplain\n")
                                  << QStringList{"word", "other", "plain"};
        QTest::newRow("no count, CR LF") << QByteArray("alpha\r\nbeta\r\n") << QStringList{"alpha", "beta"};
        QTest::newRow("utf-8") << QByteArray("привет/X\n") << QStringList{"привет"};
        // These bytes are not valid UTF-8, so they are decoded with the code page passed in, 1251.
        QTest::newRow("legacy 1251") << QByteArray("\xef\xf0\xe8\xe2\xe5\xf2\n") << QStringList{"привет"};
        // Only the first line is taken as a count, so "2" is kept as a word.
        QTest::newRow("number only in first line") << QByteArray("1\n2\n") << QStringList{"2"};
    }
    void readsWordLists()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, words);
        QCOMPARE(ParseWordList(bytes, 1251), words);
    }

    void wordListChecksAndSuggests()
    {
        const QString dic = FDir.filePath("std/en.dic");
        QDir().mkpath(FDir.filePath("std"));
        // The first line is the entry count, and "work/S" carries a flag after the slash.
        QVERIFY(writeFile(dic, "5\nspelling\nspilling\nLondon\nword\nwork/S\n"));
        TSpellWordList list;
        QVERIFY(list.Load(dic, 1252));
        QVERIFY(list.Check("spelling"));
        // A lowercase entry accepts capitalized and all-caps forms. A capitalized entry such as
        // London rejects the lowercase form until IgnoreCase is set.
        QVERIFY(list.Check("Spelling"));
        QVERIFY(list.Check("SPELLING"));
        QVERIFY(list.Check("London"));
        QVERIFY(!list.Check("london"));
        QVERIFY(list.Check("x")); // one letter
        QVERIFY(!list.Check("speling"));
        QCOMPARE(list.Suggest("speling").value(0), QStringLiteral("spelling"));
        // A suggestion takes on the capitalization of the word asked about.
        QCOMPARE(list.Suggest("Speling").value(0), QStringLiteral("Spelling"));
        list.IgnoreCase = true;
        QVERIFY(list.Check("london"));

        // Skipped words are accepted until ClearSkipped.
        list.SkipWord("Korvex");
        QVERIFY(list.Check("Korvex"));
        list.ClearSkipped();
        QVERIFY(!list.Check("Korvex"));

        // AddUserWord writes a user list at the path that UserListPath derives from the dictionary
        // path, and a fresh Load of the same dictionary reads it back.
        QVERIFY(list.AddUserWord("Korvex"));
        QVERIFY(QFile::exists(TSpellWordList::UserListPath(dic)));
        TSpellWordList again;
        QVERIFY(again.Load(dic, 1252));
        QVERIFY(again.Check("Korvex"));

        TSpellWordList missing;
        QString error;
        // A missing dictionary makes Load fail, with an error naming the file.
        QVERIFY(!missing.Load(FDir.filePath("std/none.dic"), 1252, &error));
        QVERIFY(error.contains("none.dic"));
    }

    void ignoreNumbers_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("ignoreNum");
        QTest::addColumn<bool>("correct");
        // Words with digits pass only when digits are ignored. "abc" is in the dictionary, so it
        // passes either way.
        for (bool ignore : {true, false}) {
            const char *tag = ignore ? "ignore" : "check";
            QTest::addRow("abc1 %s", tag) << "abc1" << ignore << ignore;
            QTest::addRow("1st %s", tag) << "1st" << ignore << ignore;
            QTest::addRow("abc %s", tag) << "abc" << ignore << true;
        }
    }
    void ignoreNumbers()
    {
        QFETCH(QString, word);
        QFETCH(bool, ignoreNum);
        QFETCH(bool, correct);
        const QString dic = FDir.filePath("num.dic");
        QVERIFY(writeFile(dic, "abc\n"));
        TSpellService service;
        TSpellSettings s;
        s.StdDictionary = dic;
        s.IgnoreNum = ignoreNum;
        service.Configure(s);
        QVERIFY(service.Prepare());
        QCOMPARE(service.IsWordCorrect(word), correct);
        // The Aspell engine follows the same rule for words with digits.
        if (FSystemDictDir.isEmpty() || !HasDigit(word))
            return;
        TSpellService aspell;
        pointAt(aspell.Aspell(), dictFolder("num", {"en"}));
        TSpellSettings a = aspellSettings({"en"});
        a.IgnoreNum = ignoreNum;
        aspell.Configure(a);
        QVERIFY(aspell.Prepare());
        QCOMPARE(aspell.IsWordCorrect(word), correct);
    }

    void aspellDictionaries_data()
    {
        // installed lists the languages linked into the folder, active the languages configured,
        // and ready the expected result of Prepare.
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QStringList>("correct");
        QTest::addColumn<QStringList>("wrong");
        const QStringList none;
        // Without a dictionary nothing can be judged: every word passes.
        QTest::newRow("zero") << none << QStringList{"en"} << false << QStringList{"hello", "qzxv"} << none;
        QTest::newRow("one, none active") << QStringList{"en"} << none << false << QStringList{"qzxv"} << none;
        QTest::newRow("one") << QStringList{"en"} << QStringList{"en"} << true << QStringList{"hello", "Hello"}
                             << QStringList{"qzxv", "привет"};
        QTest::newRow("two") << QStringList{"en", "ru"} << QStringList{"en", "ru"} << true
                             << QStringList{"hello", "привет", "мир"} << QStringList{"qzxv", "превет"};
        // "RU" as configured matches the installed "ru", and with only Russian active the English
        // "hello" is wrong.
        QTest::newRow("two, ru active") << QStringList{"en", "ru"} << QStringList{"RU"} << true
                                        << QStringList{"привет"} << QStringList{"hello"};
    }
    void aspellDictionaries()
    {
        if (FSystemDictDir.isEmpty())
            QSKIP("GNU Aspell is not installed");
        QFETCH(QStringList, installed);
        QFETCH(QStringList, active);
        QFETCH(bool, ready);
        QFETCH(QStringList, correct);
        QFETCH(QStringList, wrong);
        TSpellService service;
        pointAt(service.Aspell(), dictFolder(QTest::currentDataTag(), installed));
        QSignalSpy errors(&service, &TSpellService::Error);
        service.Configure(aspellSettings(active));
        QCOMPARE(service.Prepare(), ready);
        QCOMPARE(service.Ready(), ready);
        QCOMPARE(service.NotReadyReason().isEmpty(), ready);
        // DictionaryNames reflects what is in the folder, not what is configured.
        QCOMPARE(service.Aspell().DictionaryNames().contains("ru"), installed.contains("ru"));
        // With no dictionaries installed, exactly one Error signal is emitted.
        if (installed.isEmpty())
            QCOMPARE(errors.size(), 1);
        for (const QString &w : correct)
            QVERIFY2(service.IsWordCorrect(w), qPrintable(w));
        for (const QString &w : wrong)
            QVERIFY2(!service.IsWordCorrect(w), qPrintable(w));
        // Adding or skipping on a checker that is not ready does nothing, and
        // does not crash.
        if (!ready) {
            service.AddToDictionary("qzxv");
            service.SkipAll("qzxv");
            QVERIFY(service.IsWordCorrect("qzxv"));
        }
    }

    void aspellSuggestsAndLearns()
    {
        if (FSystemDictDir.isEmpty())
            QSKIP("GNU Aspell is not installed");
        const QString folder = dictFolder("learn", {"en", "ru"});
        TSpellService service;
        pointAt(service.Aspell(), folder);
        service.Configure(aspellSettings({"en", "ru"}));
        QVERIFY(service.Prepare());
        // Suggestions come from the first dictionary that has any.
        QVERIFY(service.Suggest("helo").contains("hello"));
        QVERIFY2(service.Suggest("прывет").contains("привет"), qPrintable(service.Suggest("прывет").join(u',')));

        // SkipAll lasts until ClearSessions; AddToDictionary outlasts it.
        QVERIFY(!service.IsWordCorrect("Korvexish"));
        service.SkipAll("Korvexish");
        QVERIFY(service.IsWordCorrect("Korvexish"));
        service.ClearSessions();
        QVERIFY(!service.IsWordCorrect("Korvexish"));

        service.AddToDictionary("Korvexish");
        QVERIFY(service.IsWordCorrect("Korvexish"));
        // The personal list was saved and is read by a new checker.
        TSpellService later;
        pointAt(later.Aspell(), folder);
        // The later service has only English active and still accepts the added word.
        later.Configure(aspellSettings({"en"}));
        QVERIFY(later.Prepare());
        QVERIFY(later.IsWordCorrect("Korvexish"));
    }

    void missingLibraryLeavesBuiltInWorking()
    {
        // The service is given a library name that cannot be loaded, so the Aspell engine cannot
        // start.
        TSpellService service("libaspell-not-here.so.15");
        QSignalSpy errors(&service, &TSpellService::Error);
        service.Configure(aspellSettings({"en"}));
        QVERIFY(!service.Prepare());
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(),
                 QStringLiteral("ASpell initialization error. Check ASpell configuration."));
        // A service that is not ready accepts every word.
        QVERIFY(service.IsWordCorrect("qzxv"));

        const QString dic = FDir.filePath("builtin.dic");
        QVERIFY(writeFile(dic, "hello\n"));
        TSpellSettings s;
        s.StdDictionary = dic;
        // The same service, reconfigured with a word-list dictionary, prepares and checks words
        // normally.
        service.Configure(s);
        QVERIFY(service.Prepare());
        QVERIFY(service.IsWordCorrect("hello"));
        QVERIFY(!service.IsWordCorrect("qzxv"));
    }

    // Selecting the Word engine makes Prepare fail with a fixed reason, and every word passes.
    void wordEngineIsNotInstalled()
    {
        TSpellService service;
        TSpellSettings s;
        s.Engine = TSpellEngine::seWord;
        service.Configure(s);
        QVERIFY(!service.Prepare());
        QCOMPARE(service.NotReadyReason(), QStringLiteral("Microsoft Word is not installed."));
        QVERIFY(service.IsWordCorrect("qzxv"));
    }

    void checkLoop_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Answers are used one per question; a question with no answer left gets "cancel".
        QTest::addColumn<QStringList>("answers"); // one per question: ignore, all, add, cancel, or "=text"
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("outcome");
        const int complete = int(TSpellCheckResult::scrComplete), cancelled = int(TSpellCheckResult::scrCancelled);
        // "ignore" covers one occurrence only, so each "bda" is asked about.
        QTest::newRow("ignore") << QByteArray("good bda bda") << QStringList{"ignore", "ignore"}
                                << QStringList{"bda", "bda"} << QByteArray("good bda bda") << complete;
        QTest::newRow("ignore all") << QByteArray("bda good bda") << QStringList{"all"} << QStringList{"bda"}
                                    << QByteArray("bda good bda") << complete;
        // After "add", the second "bda" is not asked about.
        QTest::newRow("add") << QByteArray("bda bda") << QStringList{"add"} << QStringList{"bda"}
                             << QByteArray("bda bda") << complete;
        // Cancel stops at the first question, so "xyq" is never asked about.
        QTest::newRow("cancel") << QByteArray("bda good xyq") << QStringList{"cancel"} << QStringList{"bda"}
                                << QByteArray("bda good xyq") << cancelled;
        // A misspelt replacement is asked about again, in its place.
        QTest::newRow("change twice") << QByteArray("a bda end") << QStringList{"=bdd", "=bad"}
                                      << QStringList{"bda", "bdd"} << QByteArray("a bad end") << complete;
        // "xyq" becomes "good words", seven bytes longer, and the loop goes on to find "bda" at
        // its new place. Both new words are in the dictionary, so they are not asked about.
        QTest::newRow("change to longer") << QByteArray("xyq bda") << QStringList{"=good words", "ignore"}
                                          << QStringList{"xyq", "bda"} << QByteArray("good words bda") << complete;
    }
    void checkLoop()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, asked);
        QFETCH(QByteArray, result);
        QFETCH(int, outcome);
        // Each row gets its own dictionary file, named from the row tag without blanks, so a word
        // added in one row goes to that row's own user list.
        const QString dic = FDir.filePath(QStringLiteral("loop%1.dic").arg(QTest::currentDataTag()).remove(u' '));
        QVERIFY(writeFile(dic, "a\ngood\nbad\nend\nwords\n"));
        TSpellService service;
        TSpellSettings s;
        s.StdDictionary = dic;
        service.Configure(s);
        TTextTarget target(text);
        QStringList questions;
        // Records the word and takes the answer by question count. An answer starting with "="
        // supplies the replacement and asks for a change.
        const auto ask = [&](const QString &word, const QStringList &, QString &replacement) {
            questions << word;
            const QString answer = answers.value(questions.size() - 1, "cancel");
            if (answer.startsWith(u'=')) {
                replacement = answer.mid(1);
                return TSpellAnswer::saChange;
            }
            return answer == "ignore" ? TSpellAnswer::saIgnore
                : answer == "all"     ? TSpellAnswer::saIgnoreAll
                : answer == "add"     ? TSpellAnswer::saAdd
                                      : TSpellAnswer::saCancel;
        };
        QCOMPARE(int(RunSpellCheck(service, target, 0, ask)), outcome);
        QCOMPARE(questions, asked);
        // Every word asked about is shown first, so Shown matches the questions.
        QCOMPARE(target.Shown, asked);
        QCOMPARE(target.Bytes, result);
    }

    void checkLoopSkipsUncheckedTextAndStartsWhereAsked()
    {
        const QString dic = FDir.filePath("skip.dic");
        QVERIFY(writeFile(dic, "good\n"));
        TSpellService service;
        TSpellSettings s;
        s.StdDictionary = dic;
        service.Configure(s);
        TTextTarget target("bda good qqq xyz");
        target.Unchecked = {{9, 12}}; // "qqq" is an identifier
        QStringList questions;
        const auto ask = [&](const QString &word, const QStringList &, QString &) {
            questions << word;
            return TSpellAnswer::saIgnore;
        };
        // In "bda good qqq xyz", starting at byte 4 skips "bda" (bytes 0 to 2). "good" is in the
        // dictionary and bytes 9 to 11 are unchecked, so only "xyz" is asked about.
        QCOMPARE(RunSpellCheck(service, target, 4, ask), TSpellCheckResult::scrComplete);
        QCOMPARE(questions, QStringList{"xyz"});
    }

    void checkLoopNotReadyAsksNothing()
    {
        TSpellService service;
        TSpellSettings s;
        s.StdDictionary = FDir.filePath("absent.dic");
        service.Configure(s);
        TTextTarget target("bda");
        bool asked = false;
        const auto ask = [&](const QString &, const QStringList &, QString &) {
            asked = true;
            return TSpellAnswer::saIgnore;
        };
        // The dictionary file does not exist, so the loop reports not ready and never calls the
        // callback, and the reason names the file.
        QCOMPARE(RunSpellCheck(service, target, 0, ask), TSpellCheckResult::scrNotReady);
        QVERIFY(!asked);
        QVERIFY(service.NotReadyReason().contains("absent.dic"));
    }
};

QTEST_GUILESS_MAIN(tst_Spelling)
#include "tst_Spelling.moc"
