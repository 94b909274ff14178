/*
 * Checks conversion between QKeySequence and the stored shortcut text. Rows in textForm must
 * convert both ways exactly, while rows in readsOtherForms are only parsed. The written form puts
 * Shift before Alt and writes "Num +" and "Enter". Reading also accepts Qt's order and names, any
 * letter case and surrounding spaces. Unknown keys, a bare modifier and multi-key chords all give
 * an empty sequence.
 */
#include "app/ShortcutText.h"

#include <QTest>

class tst_Shortcuts : public QObject {
    Q_OBJECT
private slots:
    void textForm_data()
    {
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<QString>("text");
        // The written form puts Shift before Alt; the Qt order "Alt+Shift+C" is only accepted when
        // reading.
        QTest::newRow("modifier order") << QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_C) << "Shift+Alt+C";
        QTest::newRow("three modifiers") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S) << "Ctrl+Shift+Alt+S";
        QTest::newRow("function key") << QKeySequence(Qt::Key_F12) << "F12";
        QTest::newRow("keypad plus") << QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)) << "Ctrl+Num +";
        QTest::newRow("backslash") << QKeySequence(Qt::CTRL | Qt::Key_Backslash) << "Ctrl+\\";
        QTest::newRow("enter") << QKeySequence(Qt::CTRL | Qt::Key_Return) << "Ctrl+Enter";
        QTest::newRow("backspace") << QKeySequence(Qt::ALT | Qt::Key_Backspace) << "Alt+Backspace";
        QTest::newRow("arrow") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left) << "Ctrl+Alt+Left";
        QTest::newRow("comma") << QKeySequence(Qt::ALT | Qt::Key_Comma) << "Alt+,";
        // An empty sequence maps to an empty string, and the empty string maps back to it.
        QTest::newRow("none") << QKeySequence() << "";
    }

    void textForm()
    {
        QFETCH(QKeySequence, shortcut);
        QFETCH(QString, text);
        QCOMPARE(ShortcutToText(shortcut), text);
        // Checking both directions makes every row a round trip.
        QCOMPARE(TextToShortcut(text), shortcut);
    }

    void readsOtherForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("Qt order") << "Alt+Shift+C" << QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_C);
        QTest::newRow("Qt keypad") << "Ctrl+Num++" << QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus));
        QTest::newRow("Qt return") << "Ctrl+Return" << QKeySequence(Qt::CTRL | Qt::Key_Return);
        QTest::newRow("lower case") << "ctrl+shift+s" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        QTest::newRow("spaces around") << "  F3 " << QKeySequence(Qt::Key_F3);
        QTest::newRow("unknown key") << "Ctrl+Blorp" << QKeySequence();
        QTest::newRow("modifier only") << "Ctrl+" << QKeySequence();
        // A two-key chord gives an empty sequence, because a stored shortcut is one key.
        QTest::newRow("chord is not one key") << "Ctrl+K, Ctrl+C" << QKeySequence();
    }

    void readsOtherForms()
    {
        QFETCH(QString, text);
        // QTEST fetches the "shortcut" column itself and compares it with the parsed result.
        QTEST(TextToShortcut(text), "shortcut");
    }
};

QTEST_MAIN(tst_Shortcuts)
#include "tst_Shortcuts.moc"
