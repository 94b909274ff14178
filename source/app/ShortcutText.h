#pragma once

#include <QKeySequence>
#include <QString>

// The stored text form of a shortcut: modifiers in the order "Ctrl+", "Shift+", "Alt+",
// then the key name ("Shift+Alt+C", "Ctrl+Num +", "Ctrl+Enter"). Reading also accepts
// Qt's own order and names ("Alt+Shift+C", "Ctrl+Num++", "Ctrl+Return").
QString ShortcutToText(const QKeySequence &shortcut);
// An empty, unknown or malformed text gives an empty sequence.
QKeySequence TextToShortcut(const QString &text);
