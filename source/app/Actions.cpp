/*
 * Turns the command table into named QActions on the main window and routes them: triggering an
 * action runs its execute handler and then re-evaluates every action's enabled state. Enabling
 * works in two steps per action, first the table's rule against one snapshot of document, editable
 * and selection state, then an optional update handler that may override it. Each action keeps its
 * shortcuts in one list, with a property telling whether the first entry is the primary or already
 * a secondary, and two lookups pick which enabled action a pressed key runs.
 */
#include "app/Actions.h"

#include "app/Icons.h"
#include "app/ShortcutText.h"

#include <QAction>
#include <QWidget>

TCommandList::TCommandList(QWidget *owner, std::function<TRuleState()> ruleState)
    : QObject(owner)
    , FRuleState(std::move(ruleState))
{
    setObjectName(QStringLiteral("alMain"));
    for (const TCommandDef &def : MainCommands()) {
        auto *action = new QAction(QString::fromUtf8(def.Caption), owner);
        const QString name = QString::fromLatin1(def.Name);
        action->setObjectName(name);
        action->setProperty("category", QString::fromLatin1(def.Category));
        action->setProperty("tag", def.Tag);
        const QString hint = QString::fromUtf8(def.Hint);
        action->setStatusTip(hint);
        // The tooltip is set only for a non-empty hint, otherwise QAction keeps its default
        // tooltip.
        if (!hint.isEmpty())
            action->setToolTip(hint);
        SetShortcuts(action, TextToShortcut(QString::fromLatin1(def.ShortCut)), defaultSecondary(def));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(def.AutoCheck);
        if (def.Icon)
            action->setIcon(KorvexIcon(QString::fromLatin1(def.Icon)));
        owner->addAction(action);
        // Every trigger goes through execute, so enabled states are refreshed after each command,
        // even one with no handler.
        connect(action, &QAction::triggered, this, [this, action] { execute(action); });
        FActions << action;
        FByName.insert(name, action);
        FDefs.insert(action, &def);
    }
}

namespace {
constexpr const char *NoPrimary = "noPrimaryShortcut";
} // namespace

QList<QKeySequence> TCommandList::defaultSecondary(const TCommandDef &def)
{
    QList<QKeySequence> keys;
    // Entries that TextToShortcut turns into an empty sequence are dropped, so an empty or
    // unreadable entry adds nothing.
    if (def.Secondary)
        for (const QString &text : QString::fromLatin1(def.Secondary).split(QLatin1Char(';')))
            if (const QKeySequence key = TextToShortcut(text); !key.isEmpty())
                keys << key;
    return keys;
}

QList<QKeySequence> TCommandList::DefaultSecondaryShortcuts(const QAction *action) const
{
    const TCommandDef *def = FDefs.value(action);
    return def ? defaultSecondary(*def) : QList<QKeySequence>();
}

QKeySequence TCommandList::PrimaryShortcut(const QAction *action)
{
    return action->property(NoPrimary).toBool() ? QKeySequence() : action->shortcut();
}

QList<QKeySequence> TCommandList::SecondaryShortcuts(const QAction *action)
{
    const QList<QKeySequence> keys = action->shortcuts();
    // With no primary every key is secondary; otherwise the first key is the primary and the rest
    // are secondary.
    return action->property(NoPrimary).toBool() ? keys : keys.mid(1);
}

void TCommandList::SetShortcuts(QAction *action, const QKeySequence &primary, const QList<QKeySequence> &secondary)
{
    QList<QKeySequence> keys;
    if (!primary.isEmpty())
        keys << primary;
    for (const QKeySequence &key : secondary)
        if (!key.isEmpty() && !keys.contains(key))
            keys << key;
    action->setProperty(NoPrimary, primary.isEmpty());
    action->setShortcuts(keys);
}

void TCommandList::SetExecute(const QString &name, THandler handler)
{
    if (QAction *action = Action(name))
        FExecute.insert(action, std::move(handler));
}

void TCommandList::SetUpdate(const QString &name, THandler handler)
{
    if (QAction *action = Action(name))
        FUpdate.insert(action, std::move(handler));
}

void TCommandList::execute(QAction *action)
{
    const THandler handler = FExecute.value(action);
    if (handler)
        handler(action);
    UpdateAll();
}

void TCommandList::UpdateAll()
{
    // Guards against re-entry: an update handler that leads back here returns at once instead of
    // recursing.
    if (FUpdating)
        return;
    FUpdating = true;
    const TRuleState state = FRuleState ? FRuleState() : TRuleState();
    for (QAction *action : std::as_const(FActions)) {
        const TCommandDef *def = FDefs.value(action);
        bool enabled = true;
        // Each action got its definition in the constructor, so def is set for every action in the
        // list.
        switch (def->Rule) {
        case TEnableRule::erDocument:
            enabled = state.document;
            break;
        case TEnableRule::erEdit:
            enabled = state.document && state.editable;
            break;
        case TEnableRule::erSelection:
            enabled = state.document && state.editable && state.selection;
            break;
        case TEnableRule::erAlways:
        // These rules leave the action enabled; only an update handler can disable it.
        case TEnableRule::erNone:
        case TEnableRule::erOwn:
            break;
        }
        action->setEnabled(enabled);
        if (const THandler update = FUpdate.value(action))
            update(action);
    }
    FUpdating = false;
}

QAction *TCommandList::EnabledCommandFor(const QKeySequence &pressed) const
{
    for (QAction *action : FActions)
        if (action->isEnabled() && action->shortcuts().contains(pressed))
            return action;
    return nullptr;
}

QAction *TCommandList::ResolveShared(const QKeySequence &pressed) const
{
    QList<QAction *> candidates;
    for (QAction *action : FActions)
        if (action->isEnabled() && action->shortcuts().contains(pressed))
            candidates << action;
    // With fewer than two matches there is nothing to choose between.
    if (candidates.size() < 2)
        return nullptr;
    for (QAction *action : std::as_const(candidates))
        if (action->property("viewSwitch").toBool() && !action->isChecked())
            return action;
    for (QAction *action : std::as_const(candidates))
        if (!action->property("viewSwitch").toBool())
            return action;
    // Reached only when every candidate is a view switch that is already checked.
    return candidates.first();
}
