/*
 * Converts a shortcut's first key combination to stored text and back. Writing puts the modifiers
 * in a fixed order before a key name, naming Enter and Backspace itself and other keys by Qt's
 * portable text. Reading strips modifier prefixes in any order, then needs the rest to be exactly
 * one bare key.
 */
#include "app/ShortcutText.h"

namespace {

QString keyName(int key)
{
    switch (key) {
    case Qt::Key_Return:
    // Return and Enter both write as "Enter", so reading gives Return for either.
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    case Qt::Key_Backspace:
        return QStringLiteral("Backspace");
    default:
        return QKeySequence(key).toString(QKeySequence::PortableText);
    }
}

int keyFromName(const QString &name)
{
    if (name.compare(QLatin1String("Enter"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Return"), Qt::CaseInsensitive) == 0)
        return Qt::Key_Return;
    // "Bksp" is read too; "Backspace" itself is left to Qt's parser.
    if (name.compare(QLatin1String("Bksp"), Qt::CaseInsensitive) == 0)
        return Qt::Key_Backspace;
    const QKeySequence seq = QKeySequence::fromString(name, QKeySequence::PortableText);
    // Text holding more than one combination, such as "A, B", is rejected.
    if (seq.count() != 1)
        return 0;
    const QKeyCombination combo = seq[0];
    // The name must be a bare key, not a key with modifiers of its own.
    if (combo.keyboardModifiers() != Qt::NoModifier || combo.key() == Qt::Key_unknown)
        return 0;
    return combo.key();
}

bool takePrefix(QString &rest, const QLatin1String &prefix)
{
    // "+" alone (or "Num +") is a key, not a modifier separator.
    if (rest.size() > prefix.size() && rest.startsWith(prefix, Qt::CaseInsensitive)) {
        rest.remove(0, prefix.size());
        return true;
    }
    return false;
}

} // namespace

QString ShortcutToText(const QKeySequence &shortcut)
{
    if (shortcut.isEmpty())
        return QString();
    // Only the first combination is written; later ones in a multi-key sequence are dropped.
    const QKeyCombination combo = shortcut[0];
    const Qt::KeyboardModifiers mods = combo.keyboardModifiers();
    QString text;
    if (mods & Qt::ControlModifier)
        text += QLatin1String("Ctrl+");
    if (mods & Qt::ShiftModifier)
        text += QLatin1String("Shift+");
    if (mods & Qt::AltModifier)
        text += QLatin1String("Alt+");
    if (mods & Qt::MetaModifier)
        text += QLatin1String("Meta+");
    // Keypad keys get "Num " with a space, so Ctrl with keypad plus writes "Ctrl+Num +".
    if (mods & Qt::KeypadModifier)
        text += QLatin1String("Num ");
    return text + keyName(combo.key());
}

QKeySequence TextToShortcut(const QString &text)
{
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return QKeySequence();
    Qt::KeyboardModifiers mods;
    // Repeats until a pass finds no prefix, so modifiers may come in any order and a repeated one
    // is harmless.
    for (bool found = true; found;) {
        found = false;
        if (takePrefix(rest, QLatin1String("Ctrl+"))) {
            mods |= Qt::ControlModifier;
            found = true;
        } else if (takePrefix(rest, QLatin1String("Shift+"))) {
            mods |= Qt::ShiftModifier;
            found = true;
        } else if (takePrefix(rest, QLatin1String("Alt+"))) {
            mods |= Qt::AltModifier;
            found = true;
        } else if (takePrefix(rest, QLatin1String("Meta+"))) {
            mods |= Qt::MetaModifier;
            found = true;
        } else if (takePrefix(rest, QLatin1String("Num ")) || takePrefix(rest, QLatin1String("Num+"))) {
            mods |= Qt::KeypadModifier;
            found = true;
        }
    }
    const int key = keyFromName(rest);
    if (key == 0)
        return QKeySequence();
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}
