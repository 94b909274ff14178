#include "app/HotKeyEdit.h"

#include "app/ShortcutText.h"

#include <QKeyEvent>

THotKeyEdit::THotKeyEdit(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Read-only fields show no caret; the field still takes the focus and keys.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void THotKeyEdit::SetHotKey(const QKeySequence &key)
{
    FKey = key;
    setText(ShortcutToText(key));
    emit hotKeyChanged(key);
}

QKeySequence THotKeyEdit::Captured(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
    case 0:
        return {};
    default:
        break;
    }
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier;
    // Shift+Tab arrives as Backtab; keep the key the user pressed.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        modifiers |= Qt::ShiftModifier;
    }
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held == Qt::NoModifier || held == Qt::ShiftModifier)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

namespace {

// Plain Esc and Enter still close the dialog.
bool isDialogKey(const QKeyEvent *event)
{
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}

} // namespace

bool THotKeyEdit::event(QEvent *event)
{
    // Keys that would otherwise become shortcuts of the window are captured here,
    // except plain Tab and Shift+Tab, which move the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        const bool focusKey = (key->key() == Qt::Key_Tab && held == Qt::NoModifier)
            || (key->key() == Qt::Key_Backtab && (held & ~Qt::ShiftModifier) == Qt::NoModifier);
        if (!focusKey && !isDialogKey(key)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void THotKeyEdit::keyPressEvent(QKeyEvent *event)
{
    if (isDialogKey(event)) {
        event->ignore();
        return;
    }
    const QKeySequence key = Captured(event->key(), event->modifiers());
    if (!key.isEmpty())
        SetHotKey(key);
    event->accept();
}
