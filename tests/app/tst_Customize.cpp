/*
 * Tests the shortcut-editing model, hot-key capture, the customize dialog, the input dialogs with
 * their error balloons, and the about box. TCustomizeCommands is built from TCopy values made by
 * copy(), edited through Assign and DeleteRow, and read back through keysOf, ShortcutRows and
 * Copy. Conflict questions go to a lambda passed to Assign, or, inside the dialog, to the answerer
 * set on TPromptService, which cleanup() clears after every case. The dialog case checks that
 * edits stay on copies until ApplyTo writes them to the TCommandList. The link case swaps the URL
 * opener for a recorder, so nothing is launched.
 */
#include "app/AboutDialog.h"
#include "app/Actions.h"
#include "app/CustomizeCommands.h"
#include "app/CustomizeDialog.h"
#include "app/DualInputDialog.h"
#include "app/HotKeyEdit.h"
#include "app/QNToolTipManager.h"
#include "app/ShortcutText.h"
#include "documents/PromptService.h"
#include "search/QNCombosMRU.h"
#include "settings/AppXmlStorage.h"
#include "settings/QNLinkLabel.h"

#include <QAction>
#include <QPushButton>
#include <QLayout>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using TCopy = TCustomizeCommands::TCopy;

namespace {

// An empty string gives an empty sequence, which is how the tables below write "no shortcut".
QKeySequence key(const char *text) { return QKeySequence::fromString(QString::fromLatin1(text)); }

TCopy copy(const char *name, const char *primary, QList<QKeySequence> secondary = {}, const char *category = "File")
{
    TCopy c;
    c.Name = QString::fromLatin1(name);
    // The caption drops the first two characters of the name and adds an ampersand: "acSave" gives
    // "&Save", which conflictQuestionNamesTheHolder expects to see as "File\Save".
    c.Caption = QStringLiteral("&") + c.Name.mid(2);
    c.Category = QString::fromLatin1(category);
    c.Primary = key(primary);
    c.Secondary = secondary;
    return c;
}

// Keys of the three commands as text: "primary|secondary;secondary".
QStringList keysOf(const TCustomizeCommands &commands)
{
    QStringList all;
    // One entry per command, in list order; an empty primary prints as "", so a command with no
    // keys reads "|".
    for (const TCopy &c : commands.Copies()) {
        QStringList secondary;
        for (const QKeySequence &k : c.Secondary)
            secondary << k.toString();
        all << c.Primary.toString() + "|" + secondary.join(";");
    }
    return all;
}

} // namespace

class tst_Customize : public QObject {
    Q_OBJECT

private slots:
    // Puts QStandardPaths into test mode for the whole run, so standard locations resolve to Qt's
    // test folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Clears the answerer that dialogEditsCopies installs, so no later case gets its automatic
    // Yes.
    void cleanup() { Korvex::TPromptService::SetAnswerer({}); }

    // acA has Ctrl+A and the secondary Ctrl+B; acB has Ctrl+C; acC has none.
    void assign_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("keys");
        // The starting state, expected whenever Assign must change nothing.
        const QStringList before{"Ctrl+A|Ctrl+B", "Ctrl+C|", "|"};
        // A free key becomes the primary of a command that has none, but is appended as a
        // secondary beside an existing shortcut (next row).
        QTest::newRow("free key, no shortcut yet: primary") << "acC" << "Ctrl+Q" << true << 0
                                                            << QStringList{"Ctrl+A|Ctrl+B", "Ctrl+C|", "Ctrl+Q|"};
        QTest::newRow("free key beside a shortcut: secondary") << "acB" << "Ctrl+Q" << true << 0
                                                               << QStringList{"Ctrl+A|Ctrl+B", "Ctrl+C|Ctrl+Q", "|"};
        // Taking another command's key asks once; on Yes, Ctrl+C leaves acB, which is left with
        // "|", and becomes acC's primary.
        QTest::newRow("another's primary, Yes: moved") << "acC" << "Ctrl+C" << true << 1
                                                       << QStringList{"Ctrl+A|Ctrl+B", "|", "Ctrl+C|"};
        // Ctrl+B is taken out of acA's secondaries and appended after acB's primary Ctrl+C.
        QTest::newRow("another's secondary, Yes: moved") << "acB" << "Ctrl+B" << true << 1
                                                         << QStringList{"Ctrl+A|", "Ctrl+C|Ctrl+B", "|"};
        QTest::newRow("another's key, No: nothing") << "acC" << "Ctrl+A" << false << 1 << before;
        QTest::newRow("its own primary: nothing, no question") << "acA" << "Ctrl+A" << true << 0 << before;
        QTest::newRow("its own secondary: nothing, no question") << "acA" << "Ctrl+B" << true << 0 << before;
        // Ctrl+J and Ctrl+/ belong to none of the three commands, yet each still asks one
        // question, and only Yes assigns the key.
        QTest::newRow("the editor's Ctrl+J, Yes") << "acC" << "Ctrl+J" << true << 1
                                                  << QStringList{"Ctrl+A|Ctrl+B", "Ctrl+C|", "Ctrl+J|"};
        QTest::newRow("the editor's Ctrl+/, No") << "acC" << "Ctrl+/" << false << 1 << before;
    }

    void assign()
    {
        QFETCH(QString, command);
        QFETCH(QString, key);
        QFETCH(bool, yes);
        TCustomizeCommands commands(
            QList<TCopy>{copy("acA", "Ctrl+A", {::key("Ctrl+B")}), copy("acB", "Ctrl+C"), copy("acC", "")});
        int questions = 0;
        // The callback counts the questions and answers each one with the row's "yes" value.
        commands.Assign(commands.IndexOf(command), QKeySequence::fromString(key), [&](const QString &) {
            ++questions;
            return yes;
        });
        QTEST(questions, "questions");
        QTEST(keysOf(commands), "keys");
    }

    void conflictQuestionNamesTheHolder()
    {
        TCustomizeCommands commands(QList<TCopy>{copy("acSave", "Ctrl+S", {}, "File"), copy("acOther", "")});
        QString asked;
        commands.Assign(1, key("Ctrl+S"), [&](const QString &question) {
            asked = question;
            return false;
        });
        // The holder is named as category, a backslash, then the caption without its ampersand.
        QCOMPARE(asked, QString("This short cut is already assigned for \"File\\Save\" action. Replace?"));
    }

    void deleteRow_data()
    {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QStringList>("secondary");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("rows");
        // Row 0 is the primary, and rows 1 onwards are the secondaries in order.
        QTest::newRow("primary alone") << "Ctrl+A" << QStringList() << 0 << QStringList();
        QTest::newRow("primary promotes the first secondary") << "Ctrl+A" << QStringList{"Ctrl+B", "Ctrl+C"} << 0
                                                              << QStringList{"Ctrl+B", "Ctrl+C"};
        QTest::newRow("a secondary") << "Ctrl+A" << QStringList{"Ctrl+B", "Ctrl+C"} << 2
                                     << QStringList{"Ctrl+A", "Ctrl+B"};
        // With no primary, row 0 is the first secondary; deleting it leaves Ctrl+C as a secondary,
        // not promoted, so the primary stays empty.
        QTest::newRow("secondary without a primary") << "" << QStringList{"Ctrl+B", "Ctrl+C"} << 0
                                                     << QStringList{"Ctrl+C"};
    }

    void deleteRow()
    {
        QFETCH(QString, primary);
        QFETCH(QStringList, secondary);
        QFETCH(int, row);
        QList<QKeySequence> keys;
        for (const QString &text : secondary)
            keys << QKeySequence::fromString(text);
        TCustomizeCommands commands(QList<TCopy>{copy("acA", primary.toLatin1().constData(), keys)});
        commands.DeleteRow(0, row);
        QTEST(commands.ShortcutRows(0), "rows");
        // The first remaining row is the primary shortcut.
        const QStringList rows = commands.ShortcutRows(0);
        // The primary is empty when no rows remain or when there was never a primary; otherwise it
        // equals the first row. For example, deleting row 2 of "Ctrl+A|Ctrl+B;Ctrl+C" leaves the
        // rows Ctrl+A, Ctrl+B with Ctrl+A as the primary.
        QCOMPARE(commands.Copy(0).Primary.toString(), rows.isEmpty() || primary.isEmpty() ? QString() : rows.first());
    }

    void listsOnlyRealCommands()
    {
        // acViewMenu and acSBVirtual are left out of the command list. acShow's empty category
        // still counts as a category.
        TCustomizeCommands commands(QList<TCopy>{copy("acZed", "", {}, "View"), copy("acViewMenu", "", {}, "View"),
                                                 copy("acSBVirtual", "", {}, "View"), copy("acAlpha", "", {}, "View"),
                                                 copy("acShow", "", {}, "")});
        // Categories come out sorted, with the empty one first.
        QCOMPARE(commands.Categories(), (QStringList{"", "View"}));
        QList<int> expected{commands.IndexOf("acAlpha"), commands.IndexOf("acZed")};
        // acZed was added before acAlpha, but the list puts acAlpha first.
        QCOMPARE(commands.CommandsOf("View"), expected);
    }

    void hotKeyNeedsAModifier_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("captured");
        // Captured adds Alt to any key pressed without Ctrl, including with Shift (next row),
        // while Ctrl keys stay as typed.
        QTest::newRow("plain key gets Alt") << int(Qt::Key_A) << int(Qt::NoModifier) << "Alt+A";
        QTest::newRow("Shift+key gets Alt") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "Shift+Alt+A";
        QTest::newRow("Ctrl+key as it is") << int(Qt::Key_J) << int(Qt::ControlModifier) << "Ctrl+J";
        QTest::newRow("function key gets Alt") << int(Qt::Key_F5) << int(Qt::NoModifier) << "Alt+F5";
        // A modifier pressed alone captures nothing, so the text is empty.
        QTest::newRow("modifier alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << "";
    }

    void hotKeyNeedsAModifier()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QTEST(ShortcutToText(THotKeyEdit::Captured(key, Qt::KeyboardModifiers(modifiers))), "captured");
    }

    // The dialog over the real command list: nothing changes before ApplyTo,
    // and the shortcut rows follow Assign and Delete.
    void dialogEditsCopies()
    {
        QWidget owner;
        TCommandList list(&owner, {});
        QToolBar bar(QStringLiteral("&Standart"), &owner);
        // The dialog works on copies of the real command list, and the toolbar is handed over as
        // the only bar.
        TdlgCustomize dialog(&owner, &list, {&bar});
        // The dialog opens on the second tab, and the hot-key box starts with Alt+A.
        QCOMPARE(dialog.findChild<QTabWidget *>("PageControl")->currentIndex(), 1);
        QCOMPARE(dialog.findChild<THotKeyEdit *>("hkSC")->text(), QString("Alt+A"));
        dialog.SelectCategory("File");
        dialog.SelectCommand("acFileSave");
        QCOMPARE(dialog.CurrentCommand(), QString("acFileSave"));
        QCOMPARE(dialog.ShortcutRows(), QStringList{"Ctrl+S"});
        // Every prompt is answered Yes, so taking Ctrl+O from acFileOpen is confirmed without a
        // window.
        Korvex::TPromptService::SetAnswerer(
            [](const QString &, QMessageBox::StandardButtons, QMessageBox::Icon) { return QMessageBox::Yes; });
        dialog.SetNewShortcut(key("Ctrl+O")); // acFileOpen's
        dialog.findChild<QPushButton *>("bnAdd")->click();
        // acFileSave already has Ctrl+S, so Add appends Ctrl+O as a secondary.
        QCOMPARE(dialog.ShortcutRows(), (QStringList{"Ctrl+S", "Ctrl+O"}));
        dialog.SelectShortcutRow(0);
        // Deleting the primary promotes Ctrl+O to the first row.
        dialog.findChild<QPushButton *>("bnDel")->click();
        QCOMPARE(dialog.ShortcutRows(), QStringList{"Ctrl+O"});
        // The real action keeps Ctrl+S until ApplyTo.
        QCOMPARE(list.Action("acFileSave")->shortcut(), key("Ctrl+S")); // still the copies only
        dialog.ApplyTo(&list);
        QCOMPARE(TCommandList::PrimaryShortcut(list.Action("acFileSave")), key("Ctrl+O"));
        // ApplyTo also writes the loss of Ctrl+O to the command it was taken from.
        QVERIFY(list.Action("acFileOpen")->shortcuts().isEmpty());
    }

    // The dialog is only a few lines high: the balloon below its box must not be
    // cut off at the dialog's edge, and its frame holds the whole text.
    void inputBalloonShowsWholeText()
    {
        Korvex::TAppXmlStorage history(QStringLiteral("MRU"));
        TdlgInput dialog(nullptr, &history);
        dialog.SetText("a/b");
        // The check always fails, so pressing OK must show the balloon and keep the dialog open.
        dialog.OnCheckValue = [](TdlgInput *, bool &error, QString &text) {
            error = true;
            text = "A theme name cannot contain \"/\" or \"\\\", control characters or a leading \".\".";
        };
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.OkButton()->click();
        QVERIFY(dialog.ToolTips()->IsShown(0));
        QFrame *bubble = dialog.ToolTips()->Bubble(0);
        // If the visible part equals the whole rect, the balloon is not clipped by the dialog's
        // edge.
        QCOMPARE(bubble->visibleRegion().boundingRect(), bubble->rect());
        // The frame must be at least as tall as its layout needs at this width, so wrapped text
        // fits; on failure the message shows both heights.
        QVERIFY2(bubble->height() >= bubble->layout()->totalHeightForWidth(bubble->width()),
                 qPrintable(QString("%1 < %2").arg(bubble->height()).arg(bubble->layout()->totalHeightForWidth(bubble->width()))));
        const QPoint boxBottom = dialog.TextBox()->mapToGlobal(QPoint(0, dialog.TextBox()->height()));
        // The balloon's top edge sits exactly on the text box's bottom edge, in screen
        // coordinates.
        QCOMPARE(bubble->mapToGlobal(QPoint(0, 0)).y(), boxBottom.y());
    }

    void inputDialogChecksItsValue()
    {
        Korvex::TAppXmlStorage history(QStringLiteral("MRU"));
        TdlgDualInput dialog(nullptr, &history);
        dialog.SetText("");
        dialog.SetText2("description");
        dialog.show();
        // OK is disabled only by an empty first box; the value checks run when OK is clicked, not
        // while typing.
        QVERIFY(!dialog.OkButton()->isEnabled()); // the first box is empty
        dialog.SetText("../x");
        QVERIFY(dialog.OkButton()->isEnabled());
        dialog.OnCheckValue = [](TdlgInput *sender, bool &error, QString &text) {
            error = sender->Text().contains('/');
            text = "No \"/\" please";
        };
        dialog.OnCheckValue2 = [](TdlgInput *, bool &error, QString &text) {
            error = true;
            text = "Never";
        };
        // Both checks fail, so both balloons show and the dialog stays open.
        dialog.OkButton()->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.ToolTips()->IsShown(0));
        QVERIFY(dialog.ToolTips()->IsShown(1));
        QCOMPARE(dialog.ToolTips()->Item(0).Text, QString("No \"/\" please"));
        dialog.SetText("x"); // typing hides the balloon
        QVERIFY(!dialog.ToolTips()->IsShown(0));
        // With the second check gone, "x" passes the first check, so OK accepts and hides the
        // dialog.
        dialog.OnCheckValue2 = {};
        dialog.OkButton()->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Confirmed values join the histories every input dialog offers.
        QStringList items;
        // The accepted text is stored under "cbText", and a new TdlgInput on the same storage
        // offers it.
        QVERIFY(history.ReadStringList("cbText", items));
        QCOMPARE(items, QStringList{"x"});
        TdlgInput next(nullptr, &history);
        next.show();
        QCOMPARE(next.TextBox()->Items(), QStringList{"x"});
    }

    void aboutCreditsScrollAndWrap()
    {
        QFont base;
        base.setPointSize(10);
        // Each image is the credits text rendered 200 pixels wide; a "<H>" prefix makes a line a
        // heading, which renders taller than plain text.
        const QImage plain = TdlgAbout::RenderCredits("a", 200, base);
        const QImage heading = TdlgAbout::RenderCredits("<H>a", 200, base);
        const QImage twoLines = TdlgAbout::RenderCredits("a\n", 200, base);
        QVERIFY(heading.height() > plain.height());
        // "a\n" is two lines, the second empty, so its height exceeds one and a half plain lines.
        QVERIFY(twoLines.height() > plain.height() * 3 / 2); // an empty line takes a line's height
        // A long line wraps rather than being cut.
        QVERIFY(TdlgAbout::RenderCredits(QString("word ").repeated(40), 200, base).height() > plain.height() * 3);

        TdlgAbout dialog;
        dialog.show();
        QVERIFY(!dialog.IsScrolling());
        dialog.ToggleCredits();
        QVERIFY(dialog.IsScrolling());
        // Scrolling starts below the top, at a positive position, and each Tick moves up by one
        // pixel.
        const int start = dialog.ScrollPosition();
        QVERIFY(start > 0);
        dialog.Tick();
        QCOMPARE(dialog.ScrollPosition(), start - 1);
        // The loop stops at -CreditsHeight+1; if the credits were 300 high, it stops at -299, and
        // the next Tick jumps back to the start.
        while (dialog.ScrollPosition() > -dialog.CreditsHeight() + 1)
            dialog.Tick();
        dialog.Tick(); // the last line left the top: from the bottom again
        QCOMPARE(dialog.ScrollPosition(), start);
        auto *box = dialog.findChild<QWidget *>("pbCredits");
        // Holding the mouse on the credits pauses the scroll, and releasing it resumes.
        QTest::mousePress(box, Qt::LeftButton);
        QVERIFY(!dialog.IsScrolling());
        QTest::mouseRelease(box, Qt::LeftButton);
        QVERIFY(dialog.IsScrolling());
        dialog.ToggleCredits();
        QVERIFY(!dialog.IsScrolling());
    }

    void mailLinkOpensOneUrlWithSubject()
    {
        QList<QUrl> opened;
        // The recorder returns true as a successful open and keeps every URL it is given.
        TQNLinkLabel::SetUrlOpener([&](const QUrl &url) {
            opened << url;
            return true;
        });
        TdlgAbout dialog;
        dialog.findChild<TQNLinkLabel *>("llMail")->Click();
        dialog.findChild<TQNLinkLabel *>("llURL")->Click();
        // The opener is reset before the comparisons, so a failing comparison cannot leave the
        // recorder installed.
        TQNLinkLabel::SetUrlOpener({});
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].scheme(), QString("mailto"));
        // The subject parameter carries spaces encoded as %20 and ends with the version text.
        QVERIFY(opened[0].toEncoded().contains("?subject=Korvex%20version%20"));
        QCOMPARE(opened[1].scheme(), QString("https"));
    }
};

QTEST_MAIN(tst_Customize)
#include "tst_Customize.moc"
