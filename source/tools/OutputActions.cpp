/*
 * Builds the output page's commands from one table of object names, translatable captions and key
 * texts, and sends page keys to them. CreateOutputActions makes one action per row, owned by the
 * given widget. RetranslateOutputActions matches each action to its row by object name, so it can
 * be called again on the same list after a language change. TOutputKeys is an event filter on a
 * list: it claims a matching key at ShortcutOverride, then handles the KeyPress itself.
 */
#include "tools/OutputActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

struct TOutputActionDef {
    const char *Name;
    const char *Caption;
    const char *Shortcut;
};

// A row with an empty key text gets an empty key sequence, which actionFor skips, so Clear, Close
// and Close All react to no key.
const TOutputActionDef Defs[] = {
    {"acOutputView", QT_TRANSLATE_NOOP("Korvex", "&View Source"), "Ctrl+V"},
    {"acOutputEdit", QT_TRANSLATE_NOOP("Korvex", "&Edit Source"), "Ctrl+E"},
    {"acOutputCopyLine", QT_TRANSLATE_NOOP("Korvex", "&Copy Line"), "Ctrl+C"},
    {"acOutputCopyAll", QT_TRANSLATE_NOOP("Korvex", "Copy &All"), "Ctrl+A"},
    {"acOutputSave", QT_TRANSLATE_NOOP("Korvex", "&Save..."), "Ctrl+S"},
    {"acOutputClear", QT_TRANSLATE_NOOP("Korvex", "C&lear"), ""},
    {"acOutputClose", QT_TRANSLATE_NOOP("Korvex", "Close"), ""},
    {"acOutputCloseAll", QT_TRANSLATE_NOOP("Korvex", "Close All"), ""},
};

} // namespace

QList<QAction *> CreateOutputActions(QWidget *owner)
{
    QList<QAction *> actions;
    for (const TOutputActionDef &def : Defs) {
        auto *action = new QAction(owner);
        action->setObjectName(QLatin1String(def.Name));
        action->setShortcut(QKeySequence(QLatin1String(def.Shortcut)));
        // Shown in the menu only: the keys reach the commands through TOutputKeys.
        action->setShortcutContext(Qt::WidgetShortcut);
        actions << action;
    }
    RetranslateOutputActions(actions);
    return actions;
}

void RetranslateOutputActions(const QList<QAction *> &actions)
{
    for (QAction *action : actions)
        for (const TOutputActionDef &def : Defs)
            if (action->objectName() == QLatin1String(def.Name))
                action->setText(QCoreApplication::translate("Korvex", def.Caption));
}

TOutputKeys::TOutputKeys(QObject *parent, QList<QAction *> actions, std::function<void()> update)
    : QObject(parent)
    , FActions(std::move(actions))
    , FUpdate(std::move(update))
{
}

QAction *TOutputKeys::actionFor(QEvent *event) const
{
    const auto *key = static_cast<QKeyEvent *>(event);
    // The sequence keeps the modifiers, so Ctrl+C matches the Copy Line action but a bare C
    // matches nothing.
    const QKeySequence pressed(key->keyCombination());
    for (QAction *action : FActions)
        if (!action->shortcut().isEmpty() && action->shortcut() == pressed)
            return action;
    return nullptr;
}

bool TOutputKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        if (actionFor(event)) {
            event->accept();
            // Accepting the override keeps a window shortcut on the same key from firing; the
            // KeyPress that follows comes back to this filter.
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        if (QAction *action = actionFor(event)) {
            // The callback runs first so that the enabled state matches the current line. A
            // disabled action still takes the key, so no other handler sees it.
            if (FUpdate)
                FUpdate();
            if (action->isEnabled())
                action->trigger();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
