/*
 * Checks that shortcuts set on the main window's commands are written to an XML options file and
 * read back. In the first test, one window sets a primary shortcut and secondary ones, saves and
 * flushes, and the raw file text is checked. A second window then reloads the same file, checks
 * the values, clears the secondaries and saves again. A bare storage object reads the stored paths
 * directly, and a third window confirms the result. The second test loads hand-written XML that
 * uses Qt's modifier order and key names that cannot be read.
 */
#include "app/Actions.h"
#include "app/CommandModule.h"
#include "app/MainForm.h"
#include "app/ShortcutText.h"
#include "settings/AppXmlStorage.h"
#include "MainWindowTestEnv.h"

#include <QAction>

using Korvex::TAppXmlStorage;

// Shortcuts stored in options.xml: primary as "Main", further ones as "Secondary".
class tst_ShortcutStorage : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;

    // Expectations go through the same text parser as the stored values, so "Shift+Alt+C" here
    // means exactly what the file holds.
    static QKeySequence key(const char *text) { return TextToShortcut(QString::fromLatin1(text)); }
    // Returns an empty string when the file cannot be opened, so the contains checks fail cleanly
    // instead of crashing.
    static QString storedText(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    // QtTest runs this once before both tests, so every TfrmMain below is built in the environment
    // prepared in FDir.
    void initTestCase() { SetUpMainWindowTestEnvironment(FDir); }

    void roundTripAndDeletedSecondary()
    {
        const QString file = FDir.filePath("options.xml");
        // Starts from no file, so everything checked afterwards comes from this save alone.
        QFile::remove(file);
        {
            TfrmMain window;
            TCommandList *commands = window.Commands();
            QAction *comment = commands->Action("acFileSaveAll");
            // One primary and two secondaries; the keypad key tests the "Num +" spelling in the
            // stored text.
            TCommandList::SetShortcuts(comment, key("Shift+Alt+C"), {key("F6"), key("Ctrl+Num +")});
            // An empty primary with one secondary: a command may have secondary shortcuts only.
            TCommandList::SetShortcuts(commands->Action("acFileOpen"), QKeySequence(), {key("Ctrl+Shift+O")});
            window.Com()->asXML()->SetFileName(file);
            window.Com()->SaveShortcuts(commands);
            // Flush writes the file; the closing brace destroys the window before the text is
            // read.
            QVERIFY(window.Com()->asXML()->Flush().ok);
        }
        const QString text = storedText(file);
        QVERIFY2(text.contains("<Main>Shift+Alt+C</Main>"), qPrintable(text));
        // Items are numbered from 0, so the second secondary is Item1, as in the hand-written XML
        // below.
        QVERIFY(text.contains("<Item1>Ctrl+Num +</Item1>"));
        // A command whose shortcut was never changed is written too.
        QVERIFY(text.contains("<acFileNew>"));
        {
            TfrmMain window;
            TCommandList *commands = window.Commands();
            window.Com()->asXML()->SetFileName(file);
            // The file must be reloaded into this window's storage before LoadShortcuts reads from
            // it.
            QVERIFY(window.Com()->asXML()->Reload());
            window.Com()->LoadShortcuts(commands);
            QAction *saveAll = commands->Action("acFileSaveAll");
            QCOMPARE(TCommandList::PrimaryShortcut(saveAll), key("Shift+Alt+C"));
            QCOMPARE(TCommandList::SecondaryShortcuts(saveAll), QList<QKeySequence>({key("F6"), key("Ctrl+Num +")}));
            QAction *open = commands->Action("acFileOpen");
            QCOMPARE(TCommandList::PrimaryShortcut(open), QKeySequence());
            QCOMPARE(TCommandList::SecondaryShortcuts(open), QList<QKeySequence>({key("Ctrl+Shift+O")}));
            // Untouched commands keep their built-in shortcut.
            QCOMPARE(ShortcutToText(commands->Action("acFileNew")->shortcut()), QStringLiteral("Ctrl+N"));

            // Deleting every secondary shortcut survives saving and a restart.
            TCommandList::SetShortcuts(saveAll, TCommandList::PrimaryShortcut(saveAll), {});
            window.Com()->SaveShortcuts(commands);
            window.Com()->LoadShortcuts(commands);
            // Saving an empty secondary list and loading it again must not bring back the old
            // secondaries.
            QVERIFY(TCommandList::SecondaryShortcuts(saveAll).isEmpty());
            QVERIFY(window.Com()->asXML()->Flush().ok);
        }
        {
            TAppXmlStorage stored(QStringLiteral("Configuration"));
            stored.SetFileName(file);
            QVERIFY(stored.Reload());
            QCOMPARE(stored.ReadString("ShortCuts/acFileSaveAll/Main"), QStringLiteral("Shift+Alt+C"));
            // The whole Secondary node must be gone, not merely left empty.
            QVERIFY(!stored.PathExists("ShortCuts/acFileSaveAll/Secondary"));
        }
        {
            TfrmMain window;
            window.Com()->asXML()->SetFileName(file);
            QVERIFY(window.Com()->asXML()->Reload());
            window.Com()->LoadShortcuts(window.Commands());
            QAction *saveAll = window.Command("acFileSaveAll");
            // After a restart the action carries the primary alone.
            QCOMPARE(saveAll->shortcuts(), QList<QKeySequence>({key("Shift+Alt+C")}));
        }
    }

    void readsQtOrderAndBadTexts()
    {
        const QString file = FDir.filePath("handmade.xml");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?>\n<Configuration><ShortCuts>"
                "<acFileNew><Main>Alt+Shift+N</Main></acFileNew>"
                "<acFileOpen><Main>Ctrl+Nonsense</Main></acFileOpen>"
                "<acFileSave><Main></Main><Secondary><Count>2</Count><Item0>F2</Item0><Item1>Bogus+Key</Item1></Secondary>"
                "</acFileSave></ShortCuts></Configuration>");
        f.close();
        TfrmMain window;
        window.Com()->asXML()->SetFileName(file);
        QVERIFY(window.Com()->asXML()->Reload());
        window.Com()->LoadShortcuts(window.Commands());
        // "Alt+Shift+N" in Qt's order is accepted and compares equal to Shift+Alt+N.
        QCOMPARE(window.Command("acFileNew")->shortcut(), key("Shift+Alt+N"));
        // An unreadable Main leaves the command with no shortcut at all, not its built-in one.
        QVERIFY(window.Command("acFileOpen")->shortcuts().isEmpty());
        // Count says 2, but the unreadable Item1 is dropped, so only F2 remains and the primary
        // stays empty.
        QCOMPARE(window.Command("acFileSave")->shortcuts(), QList<QKeySequence>({key("F2")}));
        QCOMPARE(TCommandList::PrimaryShortcut(window.Command("acFileSave")), QKeySequence());
    }
};

QTEST_MAIN(tst_ShortcutStorage)
#include "tst_ShortcutStorage.moc"
