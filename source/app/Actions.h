#pragma once

#include "app/CommandTable.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QWidget;

// The main window's command list `alMain`: one named QAction per command with its
// category, hint, shortcuts and tag, an execute handler and an update handler that
// sets enabled/checked before the command is shown or its shortcut is handled.
class TCommandList : public QObject {
    Q_OBJECT
public:
    using THandler = std::function<void(QAction *)>;
    // Tells whether the letter rules hold right now.
    struct TRuleState {
        bool document = false;
        bool editable = false;
        bool selection = false;
    };

    // Actions are created on `owner` so that their shortcuts work in its window.
    TCommandList(QWidget *owner, std::function<TRuleState()> ruleState);

    QAction *Action(const QString &name) const { return FByName.value(name); }
    const QList<QAction *> &Actions() const { return FActions; }
    const TCommandDef *Definition(const QAction *action) const { return FDefs.value(action); }

    void SetExecute(const QString &name, THandler handler);
    // Runs after the letter rule; erOwn commands start enabled.
    void SetUpdate(const QString &name, THandler handler);
    void UpdateAll();

    // A command may have secondary shortcuts without a primary one; QAction keeps
    // them all in one list, so the missing primary is remembered beside it.
    static QKeySequence PrimaryShortcut(const QAction *action);
    static QList<QKeySequence> SecondaryShortcuts(const QAction *action);
    static void SetShortcuts(QAction *action, const QKeySequence &primary, const QList<QKeySequence> &secondary);
    QList<QKeySequence> DefaultSecondaryShortcuts(const QAction *action) const;

    // The first enabled command with the shortcut (primary or secondary), or null.
    QAction *EnabledCommandFor(const QKeySequence &pressed) const;
    // When several enabled commands share the pressed shortcut, picks the one to run:
    // a view switch that is not the current view wins; otherwise the first in list order.
    QAction *ResolveShared(const QKeySequence &pressed) const;

private:
    static QList<QKeySequence> defaultSecondary(const TCommandDef &def);
    void execute(QAction *action);

    std::function<TRuleState()> FRuleState;
    QList<QAction *> FActions;
    QHash<QString, QAction *> FByName;
    QHash<const QAction *, const TCommandDef *> FDefs;
    QHash<const QAction *, THandler> FExecute;
    QHash<const QAction *, THandler> FUpdate;
    bool FUpdating = false;
};
