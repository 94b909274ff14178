/*
 * Tests the View > Language menu on a real main window, using a temporary Language folder that
 * holds a copied Russian file, a hand-written file with one usable entry and a file of raw bytes.
 * initTestCase builds that folder, points the program folder at it and installs a private options
 * object, so every window made afterwards reads the same files and stores its choice in FOptions.
 * The helpers find menu items by the numeric identifier kept in each action's data. Each case then
 * switches languages and compares captions, stored identifiers and a window-wide snapshot of
 * texts.
 */
#include "app/CommandModule.h"
#include "app/MainForm.h"
#include "app/QNToolTipManager.h"
#include "app/Actions.h"
#include "app/Translation.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "documents/uEditAppIntfs.h"
#include "filetypes/FileTypeModule.h"
#include "platform/Folders.h"
#include "settings/uOptions.h"
#include "MainWindowTestEnv.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QToolBar>

#include <Qsci/qsciscintilla.h>

// View > Language on the real main window: the shipped Russian file, a partly
// damaged file and a broken one in the program's Language folder.
class tst_MainWindowLanguage : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    // Shared by every case through Korvex::Options, so a language chosen in one window is what the
    // next window starts with.
    Korvex::TOptions FOptions;

    QString languageFolder() const { return FDir.filePath("program/Language"); }

    static QMenu *languageMenu(TfrmMain &window) { return window.findChild<QMenu *>("miViewLangMenu"); }

    // Matches on the identifier held in the action's data, not on the caption, because the caption
    // itself changes with the language; gives nullptr when no entry carries that identifier.
    static QAction *languageItem(TfrmMain &window, int id)
    {
        for (QAction *item : languageMenu(window)->actions())
            if (item->data().toInt() == id)
                return item;
        return nullptr;
    }

    // Gives a list rather than a single value so a test also catches two entries checked at once
    // or none checked.
    static QList<int> checkedLanguages(TfrmMain &window)
    {
        QList<int> ids;
        for (QAction *item : languageMenu(window)->actions())
            if (item->isChecked())
                ids << item->data().toInt();
        return ids;
    }

    // Everything the language decides, in one comparable list.
    static QStringList visibleTexts(TfrmMain &window)
    {
        QStringList texts;
        // Each command contributes its name, text, status tip and tool tip on one line, so a tip
        // left untranslated or unrestored shows up as a difference.
        for (QAction *action : window.Commands()->Actions())
            texts << action->objectName() + ": " + action->text() + " | " + action->statusTip() + " | "
                         + action->toolTip();
        // The menu bar is included beside every QMenu so top-level titles such as File are
        // covered; each submenu entry is keyed by parent and child object names, which stay fixed
        // across languages.
        QList<QWidget *> containers{window.menuBar()};
        for (QMenu *menu : window.findChildren<QMenu *>())
            containers << menu;
        for (QWidget *menu : containers)
            for (QAction *entry : menu->actions())
                if (entry->menu())
                    texts << menu->objectName() + " > " + entry->menu()->objectName() + ": " + entry->text();
        for (QToolBar *bar : window.findChildren<QToolBar *>()) {
            texts << bar->objectName() + ": " + bar->windowTitle();
            for (QAction *button : bar->actions())
                if (button->objectName().startsWith("tb"))
                    texts << button->objectName() + ": " + button->text();
        }
        for (const auto &choice : window.Com()->EncodingChoices())
            texts << "encoding: " + choice.first;
        texts << "fast search: " + window.FastSearchBox()->placeholderText();
        // Sorting makes the snapshot independent of the order in which findChildren returns
        // widgets, so two snapshots of the same window compare equal.
        texts.sort();
        return texts;
    }

private slots:
    void initTestCase()
    {
        SetUpMainWindowTestEnvironment(FDir);
        QVERIFY(QDir().mkpath(languageFolder()));
        // The shipped Russian file is copied so the test uses the real translation, which the
        // Russian expectations below depend on.
        QVERIFY(QFile::copy(KORVEX_LANGUAGE_DIR "/Russian.lng", languageFolder() + "/Russian.lng"));
        QFile partial(languageFolder() + "/Partial.lng");
        QVERIFY(partial.open(QIODevice::WriteOnly));
        // Apart from its header, only the "&File" line is a usable pair; the other two lines in
        // [Texts] are malformed, so the window must keep whatever it can read and leave the rest
        // in English.
        partial.write("[Language]\nName = Deutsch\nID = 1031\n[Texts]\n\x01\x02 broken\n&File = &Datei\n= \n");
        partial.close();
        QFile damaged(languageFolder() + "/Damaged.lng");
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The explicit length of 17 keeps the embedded zero bytes that a plain C-string
        // constructor would stop at.
        damaged.write(QByteArray("\xFF\xFE\x00[Lang\x00uage]\nID\n", 17));
        damaged.close();
        Korvex::Folders::SetProgramFolder(FDir.filePath("program"));
        Korvex::Options = &FOptions;
    }

    void cleanupTestCase() { Korvex::Options = nullptr; }

    void menuListsLanguages()
    {
        TfrmMain window;
        QStringList captions;
        QList<int> ids;
        for (QAction *item : languageMenu(window)->actions()) {
            captions << item->text();
            ids << item->data().toInt();
        }
        // The built-in English entry comes first; the damaged file produces no entry at all, so
        // only three items appear.
        QCOMPARE(captions, (QStringList{"English", "Deutsch", "Русский"}));
        QCOMPARE(ids, (QList<int>{1033, 1031, 1049}));
        QCOMPARE(checkedLanguages(window), QList<int>{1033});
    }

    void switchingTranslatesAndRestores()
    {
        // Zero stands for no stored choice, and the window opens in English so that the snapshot
        // is taken in the built-in language.
        FOptions.App.Language = 0;
        TfrmMain window;
        const QStringList english = visibleTexts(window);
        QAction *open = window.Command("acFileOpen");
        auto *fileMenu = window.findChild<QMenu *>("miFileMenu");
        QCOMPARE(fileMenu->title(), QStringLiteral("&File"));

        // Triggering the menu action goes through the same path as a user click, including storing
        // the identifier in the options.
        languageItem(window, 1049)->trigger();
        QCOMPARE(checkedLanguages(window), QList<int>{1049});
        QCOMPARE(FOptions.App.Language, 1049);
        // The program name in the title bar is not translated.
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvex"));
        QCOMPARE(fileMenu->title(), QStringLiteral("&Файл"));
        QCOMPARE(open->text(), QStringLiteral("&Открыть..."));
        QCOMPARE(open->statusTip(), QStringLiteral("Открыть файл"));
        QCOMPARE(open->toolTip(), QStringLiteral("Открыть файл"));
        auto *format = window.findChild<QMenu *>("miFormatMenu");
        QAction *formatEntry = nullptr;
        for (QAction *entry : window.findChild<QMenu *>("miEditMenu")->actions())
            if (entry->menu() == format)
                formatEntry = entry;
        QVERIFY(formatEntry);
        QCOMPARE(formatEntry->text(), QStringLiteral("&Формат"));
        QCOMPARE(window.findChild<QToolBar *>("tbStandart")->windowTitle(), QStringLiteral("Стандартная"));
        QCOMPARE(window.findChild<QToolBar *>("tbEdit")->windowTitle(), QStringLiteral("Правка"));
        QCOMPARE(window.findChild<QAction *>("tbFormatMenu")->text(), QStringLiteral("Формат"));
        QCOMPARE(window.FastSearchBox()->placeholderText(), QStringLiteral("Найти"));
        QCOMPARE(window.Com()->EncodingChoices().value(0).first, QStringLiteral("Автовыбор"));
        QCOMPARE(window.Com()->popRegExp->actions().value(0)->text(), QStringLiteral("Любой символ\t."));
        // Access keys stay unique within each menu.
        for (QMenu *menu : window.findChildren<QMenu *>()) {
            QStringList keys;
            for (QAction *entry : menu->actions()) {
                // Removing "&&" first drops escaped literal ampersands, so only a real access-key
                // marker is found; for example "&Открыть..." yields the key "о".
                const QString text = QString(entry->text()).replace("&&", "");
                const qsizetype amp = text.indexOf('&');
                // Entries with no marker, or with the marker as the last character, give no key
                // and are not counted.
                if (!entry->isSeparator() && amp >= 0 && amp + 1 < text.size())
                    keys << text.mid(amp + 1, 1).toLower();
            }
            QVERIFY2(QSet<QString>(keys.cbegin(), keys.cend()).size() == keys.size(),
                     qPrintable(menu->objectName() + ": " + keys.join(' ')));
        }

        // A second window starts in the stored language.
        {
            // The scope destroys the second window before the first one switches back.
            TfrmMain second;
            QCOMPARE(checkedLanguages(second), QList<int>{1049});
            QCOMPARE(second.findChild<QMenu *>("miFileMenu")->title(), QStringLiteral("&Файл"));
        }

        languageItem(window, 1033)->trigger();
        QCOMPARE(checkedLanguages(window), QList<int>{1033});
        QCOMPARE(FOptions.App.Language, 1033);
        // Switching back to English must restore every text in the snapshot, not only the few
        // checked one by one above.
        QCOMPARE(visibleTexts(window), english);
    }

    // What documents and file types say follows the language too: a question, a
    // notification, the status bar, untitled names and the Highlight menu.
    void documentTextsFollowTheLanguage()
    {
        FOptions.App.Language = 0;
        // A fresh editor factory is installed as the global editor manager, and
        // ReleaseGlobalReferences drops it again at the end.
        EditorManager = std::make_shared<TEditorFactory>();
        QStringList questions;
        // Records each question text and answers No, so AskSaveChanges returns without any dialog
        // appearing and the exact wording can be compared.
        Korvex::TPromptService::SetAnswerer([&](const QString &text, QMessageBox::StandardButtons, QMessageBox::Icon) {
            questions << text;
            return QMessageBox::No;
        });
        {
            TfrmMain window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // An empty path opens an untitled document, which becomes tab 0.
            QVERIFY(EditorManager->OpenFileAuto(QString()));
            window.SelectLanguage(1049);
            QCOMPARE(window.Tabs()->tabText(0), QStringLiteral("безымянный1"));
            QCOMPARE(window.StatusText(3), QStringLiteral("Общий"));
            QStringList highlighters;
            for (QAction *entry : window.findChild<QMenu *>("miViewHighlightersMenu")->actions())
                highlighters << entry->text();
            QVERIFY2(highlighters.contains(QStringLiteral("Ассемблер x86")), qPrintable(highlighters.join('|')));

            TFileTypeItem broken = TQNFileTypes::DefaultItem();
            broken.Name = QStringLiteral("Broken");
            // The mask "*.[ch" has an unclosed bracket, so matching "a.c" against it reports an
            // invalid mask in a tool tip worded in the current language.
            broken.Filter = QStringLiteral("Broken|*.[ch");
            FileTypeModule->FT.Items << broken;
            window.SelectFileType(QStringLiteral("/home/u/a.c"));
            QCOMPARE(window.ToolTips()->Item(0).Text, QStringLiteral("'*.[ch' — недопустимая маска (позиция 6)"));

            // Typing marks the document modified, which is why the English tab name below ends in
            // "*" while the Russian one checked earlier does not.
            ActiveEditor->GetEditControl()->insert(QStringLiteral("x"));
            QVERIFY(ActiveEditor->AskSaveChanges());
            QCOMPARE(questions, QStringList{QStringLiteral("Сохранить изменения в файле «безымянный1»?")});

            window.SelectLanguage(1033);
            QCOMPARE(window.Tabs()->tabText(0), QStringLiteral("noname1*"));
            QCOMPARE(window.StatusText(3), QStringLiteral("General"));
            EditorManager->CloseAll();
        }
        // An empty answerer removes the captured lambda, which refers to the local list about to
        // go out of scope.
        Korvex::TPromptService::SetAnswerer({});
        ReleaseGlobalReferences();
    }

    // A partly damaged file gives what it holds; a file gone since the menu was
    // built or an unknown stored identifier falls back to the built-in language.
    void damagedOrMissingLanguages()
    {
        // No language file has identifier 1036, so the window falls back to English and overwrites
        // the stored value.
        FOptions.App.Language = 1036;
        TfrmMain window;
        QCOMPARE(checkedLanguages(window), QList<int>{1033});
        QCOMPARE(FOptions.App.Language, 1033);

        window.SelectLanguage(1031);
        QCOMPARE(checkedLanguages(window), QList<int>{1031});
        QCOMPARE(window.findChild<QMenu *>("miFileMenu")->title(), QStringLiteral("&Datei"));
        // The partial file only translates "&File", so the open command keeps its English text.
        QCOMPARE(window.Command("acFileOpen")->text(), QStringLiteral("&Open..."));

        const QString partial = languageFolder() + "/Partial.lng";
        const QString moved = FDir.filePath("Partial.lng");
        QVERIFY(QFile::rename(partial, moved));
        // Leaving 1031 first means the next call must load it again, now from a path that no
        // longer exists; the menu entry built earlier is still there.
        window.SelectLanguage(1033);
        window.SelectLanguage(1031);
        QCOMPARE(checkedLanguages(window), QList<int>{1033});
        QCOMPARE(FOptions.App.Language, 1033);
        QCOMPARE(window.findChild<QMenu *>("miFileMenu")->title(), QStringLiteral("&File"));
        // Puts the file back inside the temporary folder.
        QVERIFY(QFile::rename(moved, partial));
    }
};

QTEST_MAIN(tst_MainWindowLanguage)
#include "tst_MainWindowLanguage.moc"
