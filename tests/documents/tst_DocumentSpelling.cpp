/*
 * Checks spell marking in an opened document on the real editor control. Each test gets fresh
 * objects from init: a temporary folder, a test host, options, a spell service loaded with a
 * four-word dictionary, and an editor factory in the global EditorManager. cleanup tears these
 * down again. The helpers read the control's UTF-8 text: at() turns a word into a byte offset, and
 * marked() turns runs of marked bytes into words. Marks appear only after the event loop has run,
 * so most expectations use QTRY_ macros, which poll until they hold or time out. Prompts are
 * answered Ok and their texts are kept in FPrompts.
 */
#include "TestFiles.h"
#include "TestHost.h"
#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/EditorForm.h"
#include "documents/PromptService.h"
#include "encodings/TextFile.h"
#include "filetypes/QNHighlighter.h"
#include "platform/Folders.h"
#include "services/SpellService.h"
#include "settings/uOptions.h"

#include <QAction>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using KorvexTest::WriteFile;
using namespace Korvex;

// Spelling in a document on the real editor control: underlining in view,
// the full check and the spelling menu, with the built-in word list.
class tst_DocumentSpelling : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TTestHost> FHost;
    std::unique_ptr<TOptions> FOptions;
    std::unique_ptr<TSpellService> FSpell;
    // Passed to CreateHighlighters as the owner; highlighter() replaces it on every call, and
    // cleanup resets it.
    std::unique_ptr<QObject> FHighlighterOwner;
    // Text of each prompt raised through TPromptService during one test; init clears it.
    QStringList FPrompts;

    QString path(const QString &name) const { return FDir->filePath(name); }
    // Both casts read the global ActiveEditor, so they are only valid after open() has made a
    // document active.
    static TEditor *active() { return static_cast<TEditor *>(ActiveEditor.get()); }
    static TEditorControl *se() { return static_cast<TEditorControl *>(ActiveEditor->GetEditControl()); }

    // Writes the bytes to the temporary folder and opens them as code page 65001 (UTF-8), so byte
    // offsets from at() match the control's Utf8View.
    void open(const QByteArray &text, const QString &name = QStringLiteral("t.txt"))
    {
        WriteFile(path(name), text);
        QVERIFY(EditorManager->OpenFile(path(name), ChosenCodepage(65001), false));
    }
    // Builds settings from only the dictionary and the current IgnoreNum option. Set
    // FOptions->Spell.IgnoreNum before calling, as underlinesUnknownWords does.
    void configure(const QString &dictionary)
    {
        TSpellSettings s;
        s.StdDictionary = dictionary;
        s.IgnoreNum = FOptions->Spell.IgnoreNum;
        FSpell->Configure(s);
    }
    // Byte position of the n-th occurrence of a word.
    qsizetype at(const char *word, int n = 1) const
    {
        // Each search starts one byte after the previous hit, so overlapping hits count: at("aa",
        // 2) in "aaa" gives 0, then 1.
        const QByteArray text = se()->Utf8View().toByteArray();
        qsizetype pos = -1;
        for (int i = 0; i < n; ++i)
            pos = text.indexOf(word, pos + 1);
        return pos;
    }
    // The words of the text that carry a spelling mark, in order.
    QStringList marked() const
    {
        // Walks byte by byte. A marked byte starts a run that extends to the first unmarked byte,
        // and that run becomes one word; for "hello wrld" marked on bytes 6..9 the result is
        // {"wrld"}. Two marked words with no unmarked byte between them would come out as one.
        QStringList words;
        const QByteArray text = se()->Utf8View().toByteArray();
        for (qsizetype pos = 0; pos < text.size(); ++pos) {
            if (!se()->HasSpellMark(pos))
                continue;
            qsizetype end = pos;
            while (end < text.size() && se()->HasSpellMark(end))
                ++end;
            words << QString::fromUtf8(text.mid(pos, end - pos));
            // Byte end is unmarked or past the text, so the loop's ++pos skipping it loses
            // nothing.
            pos = end;
        }
        return words;
    }
    TQNHighlighter *highlighter(const QString &language)
    {
        // Returns the first highlighter whose LanguageName matches, or nullptr if none does;
        // earlier results belong to the replaced owner object.
        FHighlighterOwner = std::make_unique<QObject>();
        for (TQNHighlighter *h : CreateHighlighters(FHighlighterOwner.get()))
            if (h->LanguageName == language)
                return h;
        return nullptr;
    }

private slots:
    // Test mode points QStandardPaths at test locations, keeping the user's real settings and data
    // untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        FHost = std::make_unique<TTestHost>();
        Folders::SetDataFolder(path("data"));
        FOptions = std::make_unique<TOptions>();
        Options = FOptions.get();
        FSpell = std::make_unique<TSpellService>();
        SpellService = FSpell.get();
        // A count line followed by the words. Only lowercase "hello" is listed, yet the "plain"
        // row expects "Hello" and "HELLO" to pass unmarked.
        WriteFile(path("en.dic"), "4\nhello/S\nworld\ngood\nspelling\n");
        configure(path("en.dic"));
        // Automatic checking is on, so marks appear without any explicit command.
        FOptions->Spell.SetAuto(true);
        EditorManager = std::make_shared<TEditorFactory>();
        FPrompts.clear();
        // Every prompt is answered Ok at once and its text recorded, so no dialog blocks the test.
        TPromptService::SetAnswerer([this](const QString &text, QMessageBox::StandardButtons, QMessageBox::Icon) {
            FPrompts << text;
            return QMessageBox::Ok;
        });
    }

    // Order matters: editors close while Options and SpellService still exist; each global pointer
    // is cleared before its object is destroyed; the temporary folder goes last, after every file
    // in it is closed.
    void cleanup()
    {
        EditorManager->CloseAll();
        FHost.reset();
        ReleaseGlobalReferences();
        TPromptService::SetAnswerer({});
        SpellService = nullptr;
        FSpell.reset();
        Options = nullptr;
        FOptions.reset();
        FHighlighterOwner.reset();
        FDir.reset();
    }

    void underlinesUnknownWords_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("language"); // empty: plain text
        QTest::addColumn<bool>("ignoreNum");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("plain") << QByteArray("hello wrld, Hello, HELLO spellling") << QString() << false
                               << QStringList{"wrld", "spellling"};
        QTest::newRow("digits checked") << QByteArray("hello abc1 1st") << QString() << false
                                        << QStringList{"abc1", "1st"};
        QTest::newRow("digits ignored") << QByteArray("hello abc1 1st") << QString() << true << QStringList{};
        // 120 identical letters form one word over the length limit, so only "wrld" on the next
        // line is marked.
        QTest::newRow("over 100 letters skipped") << QByteArray(120, 'q') + "\nwrld" << QString() << false
                                                  << QStringList{"wrld"};
        // Comments and strings are text; names in code are not.
        QTest::newRow("comments checked, identifiers not")
            << QByteArray("int wrld = 1; // a wrld in a coment\nconst char *s = \"strng\";\n") << "C/C++" << false
            << QStringList{"a", "wrld", "in", "a", "coment", "strng"};
    }
    void underlinesUnknownWords()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, language);
        QFETCH(bool, ignoreNum);
        QFETCH(QStringList, marked);
        FOptions->Spell.IgnoreNum = ignoreNum;
        configure(path("en.dic"));
        // A .cpp name is used for rows that set a language, and t.txt for plain text.
        open(text, language.isEmpty() ? QStringLiteral("t.txt") : QStringLiteral("t.cpp"));
        if (!language.isEmpty()) {
            TQNHighlighter *h = highlighter(language);
            QVERIFY(h);
            active()->SetHighlighter(h);
        }
        // One-letter words pass the word list; drop them from the expectation.
        marked.removeAll(QStringLiteral("a"));
        // The this-> is required: the QFETCH local named marked hides the member function.
        QTRY_COMPARE(this->marked(), marked);
    }

    void followsEditsScrollAndDictionary()
    {
        QByteArray text;
        for (int i = 0; i < 400; ++i)
            text += "hello world\n";
        text += "wrld\n";
        open(text);
        se()->SetFirstVisibleLine(1);
        QTRY_VERIFY(se()->Utf8View().size() > 0);
        QTest::qWait(0);
        QCoreApplication::processEvents();
        // Only the text in view is looked at.
        QCOMPARE(marked(), QStringList());
        se()->SetFirstVisibleLine(395);
        QTRY_COMPARE(marked(), QStringList{"wrld"});

        // Typing a word marks it; mending it takes the mark away.
        se()->SetCaretPosition(at("wrld"));
        se()->insert(QStringLiteral("speling "));
        QTRY_COMPARE(marked(), (QStringList{"speling", "wrld"}));
        // Both at() calls run before the replacement, so the range covers exactly the 7 bytes of
        // "speling".
        se()->ReplaceRange(at("speling"), at("speling") + 7, "spelling");
        QTRY_COMPARE(marked(), QStringList{"wrld"});

        // Skip All and Add drop the cached answer at once.
        FSpell->SkipAll(QStringLiteral("wrld"));
        QTRY_COMPARE(marked(), QStringList());
        se()->insert(QStringLiteral("zorp "));
        QTRY_COMPARE(marked(), QStringList{"zorp"});
        FSpell->AddToDictionary(QStringLiteral("zorp"));
        QTRY_COMPARE(marked(), QStringList());
    }

    // Typing far from the end of a long text reads only around the view: the
    // control's gap stays at the edit instead of moving to the end.
    void editReadsOnlyAroundTheView()
    {
        // 20000 lines of 12 bytes make 240000 bytes, so middle is 120000, a line start. "wrld " is
        // inserted there.
        QByteArray text;
        for (int i = 0; i < 20000; ++i)
            text += "hello world\n";
        const qsizetype middle = text.size() / 2;
        text.insert(middle, "wrld ");
        open(text);
        se()->SetCaretPosition(middle);
        se()->ensureCursorVisible();
        QTRY_VERIFY(se()->HasSpellMark(middle));
        se()->insert(QStringLiteral("zorp "));
        // After "zorp " goes in at middle: bytes middle..+3 are zorp, middle+5..+8 are wrld, and
        // middle+11 is inside "hello", which stays unmarked.
        QTRY_VERIFY(se()->HasSpellMark(middle + 1));
        QVERIFY(se()->HasSpellMark(middle + 6));
        QVERIFY(!se()->HasSpellMark(middle + 11));
        // The failure message prints the gap position, which must stay within 4096 bytes past the
        // edit.
        QVERIFY2(se()->GapPosition() < middle + 4096, qPrintable(QString::number(se()->GapPosition())));
    }

    void nothingUnderlinedWhenOff_data()
    {
        QTest::addColumn<QString>("how");
        // Four ways to turn underlining off: the auto option, word wrap, the Word checker engine,
        // and a dictionary file that does not exist.
        QTest::newRow("auto off") << "auto";
        QTest::newRow("word wrap") << "wrap";
        QTest::newRow("word engine") << "word";
        QTest::newRow("no dictionary") << "nodic";
    }
    void nothingUnderlinedWhenOff()
    {
        QFETCH(QString, how);
        open("hello wrld");
        QTRY_COMPARE(marked(), QStringList{"wrld"});
        if (how == "auto") {
            FOptions->Spell.SetAuto(false);
        } else if (how == "wrap") {
            FOptions->Editor.SetWordWrap(true);
        } else if (how == "word") {
            FOptions->Spell.SpellChecker = TSpellChecker::scWord;
        } else {
            configure(path("missing.dic"));
        }
        // Nothing changes on screen until ApplyOptions runs; the missing-dictionary row goes
        // through it too.
        active()->ApplyOptions();
        QTRY_COMPARE(marked(), QStringList());
    }

    void fullCheck_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("prompts");
        // "=word" answers Change with that word. "hello wrld bda" holds two unknown words: wrld
        // becomes world, and bda is then ignored or cancelled.
        QTest::newRow("to the end") << "en.dic" << QStringList{"=world", "ignore"} << QByteArray("hello world bda")
                                    << true << 0;
        QTest::newRow("cancel") << "en.dic" << QStringList{"=world", "cancel"} << QByteArray("hello world bda")
                                << false << 0;
        // With a missing dictionary the check asks nothing, shows one prompt and leaves the text
        // unchanged.
        QTest::newRow("not ready") << "missing.dic" << QStringList{} << QByteArray("hello wrld bda") << false << 1;
    }
    void fullCheck()
    {
        QFETCH(QString, dictionary);
        QFETCH(QStringList, answers);
        QFETCH(QByteArray, result);
        QFETCH(bool, complete);
        QFETCH(int, prompts);
        configure(path(dictionary));
        open("hello wrld bda");
        // Offset 6 is the start of "wrld". Replacing it with the longer "world" lies after the
        // caret, so 6 is still expected at the end.
        se()->SetCaretPosition(6);
        int asked = 0;
        // Answers past the end of the list fall back to "cancel". asked counts every call, and the
        // comparison against answers.size() fails on any extra question.
        FSpell->Asker = [&](const QString &, const QStringList &, QString &replacement) {
            const QString answer = answers.value(asked++, "cancel");
            if (answer.startsWith(u'=')) {
                replacement = answer.mid(1);
                return TSpellAnswer::saChange;
            }
            return answer == "ignore" ? TSpellAnswer::saIgnore : TSpellAnswer::saCancel;
        };
        // Cleared so the completion notification is looked for only among this check's messages.
        FHost->Notifications.clear();
        active()->SpellCheck();
        QCOMPARE(asked, answers.size());
        QCOMPARE(se()->Utf8View().toByteArray(), result);
        QCOMPARE(FHost->Notifications.contains(QStringLiteral("SpellCheck was complete")), complete);
        QCOMPARE(active()->GetSpellChecked(), complete);
        QCOMPARE(FPrompts.size(), prompts);
        // The caret goes back where the check began.
        QCOMPARE(se()->CaretPosition(), qsizetype(6));
    }

    void spellingMenu()
    {
        open("hello wrld");
        QTRY_COMPARE(marked(), QStringList{"wrld"});
        // Two bytes into "wrld" puts the caret inside the marked word; ShowSpellMenu returns true
        // only for such a word.
        se()->SetCaretPosition(at("wrld") + 2);
        QVERIFY(active()->ShowSpellMenu(QPoint(10, 10)));
        QMenu *menu = active()->GetForm()->findChild<QMenu *>(QStringLiteral("popSpell"));
        QVERIFY(menu);
        QStringList captions;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                captions << a->text();
        // Captions skip separators, and the first one is the suggestion; triggering
        // actions().first() replaces the word with it.
        QCOMPARE(captions.value(0), QStringLiteral("world"));
        QVERIFY(captions.contains(QStringLiteral("&Add to Dictionary")));
        QVERIFY(captions.contains(QStringLiteral("Skip &All")));
        menu->actions().first()->trigger();
        QCOMPARE(se()->Utf8View().toByteArray(), QByteArray("hello world"));
        menu->close();

        // A known word gets the ordinary menu.
        se()->SetCaretPosition(1);
        // Offset 1 is inside the known "hello", so no spelling menu is shown and the call returns
        // false.
        QVERIFY(!active()->ShowSpellMenu(QPoint(10, 10)));

        se()->SetCaretPosition(0);
        se()->insert(QStringLiteral("zorp "));
        // Offset 2 lies inside the newly typed "zorp". The first menu may still exist as a child
        // of the form, so the visible "popSpell" is picked.
        se()->SetCaretPosition(2);
        QVERIFY(active()->ShowSpellMenu(QPoint(10, 10)));
        QMenu *second = nullptr;
        for (QMenu *m : active()->GetForm()->findChildren<QMenu *>(QStringLiteral("popSpell")))
            if (m->isVisible())
                second = m;
        QVERIFY(second);
        // The Add action is found by object name and should put the word into the service at once.
        second->findChild<QAction *>(QStringLiteral("acSpellAddToDic"))->trigger();
        QVERIFY(FSpell->IsWordCorrect(QStringLiteral("zorp")));
        second->close();
    }
};

// QTEST_MAIN builds a full application, as the editor widgets require.
QTEST_MAIN(tst_DocumentSpelling)
#include "tst_DocumentSpelling.moc"
