/*
 * Keeps editable copies of each command's name, caption, category, hint, icon and shortcuts, taken
 * once from a command list, so the Customize dialog can assign and delete keys without touching
 * live actions. Copies stay in list order and are addressed by index. Categories, CommandsOf and
 * ShortcutRows read them for display, Assign and DeleteRow change them, and ApplyTo writes the
 * shortcuts back by position. Writing back by position relies on the list still holding the same
 * actions in the same order.
 */
#include "app/CustomizeCommands.h"

#include "app/Actions.h"
#include "app/ShortcutText.h"
#include "platform/Tr.h"

#include <QAction>
#include <QCollator>

#include <algorithm>

using Korvex::Tr;

TCustomizeCommands::TCustomizeCommands(const TCommandList *commands)
{
    for (const QAction *action : commands->Actions()) {
        TCopy copy;
        copy.Name = action->objectName();
        copy.Caption = action->text();
        copy.Category = action->property("category").toString();
        copy.Hint = action->statusTip();
        copy.Icon = action->icon();
        // The primary and secondary keys are kept apart so that DeleteRow can promote the first
        // secondary key when the primary goes.
        copy.Primary = TCommandList::PrimaryShortcut(action);
        copy.Secondary = TCommandList::SecondaryShortcuts(action);
        FCopies << copy;
    }
}

QString TCustomizeCommands::PlainCaption(const QString &caption)
{
    // Works on a copy, so the caller's string is unchanged. Every & is dropped, including both
    // halves of a doubled && meant to show one ampersand.
    return QString(caption).remove(QLatin1Char('&'));
}

int TCustomizeCommands::IndexOf(const QString &name) const
{
    for (int i = 0; i < FCopies.size(); ++i)
        if (FCopies[i].Name == name)
            return i;
    return -1;
}

QStringList TCustomizeCommands::Categories() const
{
    QStringList categories;
    // contains keeps the list free of duplicates, at a cost that grows with the square of the
    // number of copies.
    for (const TCopy &copy : FCopies)
        if (!categories.contains(copy.Category))
            categories << copy.Category;
    categories.sort(Qt::CaseInsensitive);
    return categories;
}

QList<int> TCustomizeCommands::CommandsOf(const QString &category) const
{
    QList<int> indexes;
    for (int i = 0; i < FCopies.size(); ++i) {
        const TCopy &copy = FCopies[i];
        // The Menu and Virtual tests look anywhere in the name, not just at its end, so any name
        // merely containing either word is hidden too.
        if (copy.Category == category && !copy.Name.contains(QLatin1String("Menu"))
            && !copy.Name.contains(QLatin1String("Virtual")))
            indexes << i;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps list order among commands whose captions compare equal.
    std::stable_sort(indexes.begin(), indexes.end(), [&](int a, int b) {
        return collator.compare(PlainCaption(FCopies[a].Caption), PlainCaption(FCopies[b].Caption)) < 0;
    });
    return indexes;
}

QStringList TCustomizeCommands::ShortcutRows(int index) const
{
    const TCopy &copy = FCopies.at(index);
    QStringList rows;
    if (!copy.Primary.isEmpty())
        rows << ShortcutToText(copy.Primary);
    for (const QKeySequence &key : copy.Secondary)
        rows << ShortcutToText(key);
    return rows;
}

int TCustomizeCommands::HolderOf(const QKeySequence &key) const
{
    // Copies are tried in list order and the primary before the secondary keys, so only the first
    // holder is found even if a later copy has the same key.
    for (int i = 0; i < FCopies.size(); ++i)
        if (FCopies[i].Primary == key || FCopies[i].Secondary.contains(key))
            return i;
    return -1;
}

QString TCustomizeCommands::EditorKeyUse(const QKeySequence &key)
{
    // The editor control's own keys: a command given one of them takes it from the editor.
    if (key == QKeySequence(Qt::CTRL | Qt::Key_J))
        return Tr("Expand Code Template");
    if (key == QKeySequence(Qt::CTRL | Qt::Key_Slash))
        return Tr("Comment\\Uncomment");
    return {};
}

bool TCustomizeCommands::Assign(int index, const QKeySequence &key, const TConfirm &confirm)
{
    // An out-of-range index or an empty key is refused before any question is asked.
    if (index < 0 || index >= FCopies.size() || key.isEmpty())
        return false;
    TCopy &target = FCopies[index];
    if (target.Primary == key || target.Secondary.contains(key))
        return false;
    // When another command holds the key, only that is asked about; the editor's own use of the
    // same key is then not asked about as well.
    if (const int holder = HolderOf(key); holder >= 0) {
        const TCopy &other = FCopies[holder];
        // For a holder in category Edit with caption &Copy, the question names Edit\Copy: the
        // category is translated and the caption loses its &.
        const QString question = Tr("This short cut is already assigned for \"%s\\%s\" action. Replace?")
                                     .replace(QLatin1String("%s\\%s"),
                                              Tr(other.Category) + QLatin1Char('\\') + PlainCaption(other.Caption));
        if (!confirm(question))
            return false;
        // The key leaves the holder only after confirmation. removeAll drops every copy of it from
        // the secondary list. Clearing the holder's primary here does not promote its first
        // secondary key, unlike DeleteRow.
        TCopy &from = FCopies[holder];
        if (from.Primary == key)
            from.Primary = QKeySequence();
        from.Secondary.removeAll(key);
    } else if (const QString use = EditorKeyUse(key); !use.isEmpty()) {
        const QString question =
            Tr("The editor uses this short cut for \"%s\". Assign it to the command instead?").replace(
                QLatin1String("%s"), use);
        if (!confirm(question))
            return false;
    }
    // A command with no keys takes Ctrl+K as its primary; a later Assign of Ctrl+L appends it as a
    // secondary key.
    if (target.Primary.isEmpty() && target.Secondary.isEmpty())
        target.Primary = key;
    else
        target.Secondary << key;
    return true;
}

void TCustomizeCommands::DeleteRow(int index, int row)
{
    if (index < 0 || index >= FCopies.size())
        return;
    TCopy &copy = FCopies[index];
    // Without a primary shortcut the rows are the secondary ones alone.
    const int secondaryRow = copy.Primary.isEmpty() ? row : row - 1;
    // With primary Ctrl+S and secondaries F2 and F3, row 2 gives secondaryRow 1 and removes F3; a
    // row past the end changes nothing.
    if (secondaryRow >= 0) {
        if (secondaryRow < copy.Secondary.size())
            copy.Secondary.removeAt(secondaryRow);
        return;
    }
    // Reached for row 0 when a primary exists: the first secondary key, if any, moves up, so the
    // rows never start with a gap.
    copy.Primary = copy.Secondary.isEmpty() ? QKeySequence() : copy.Secondary.takeFirst();
}

void TCustomizeCommands::ApplyTo(TCommandList *commands) const
{
    const QList<QAction *> &actions = commands->Actions();
    // Copies and actions are paired by position and the loop stops at the shorter list, so any
    // extra actions keep their shortcuts.
    for (int i = 0; i < FCopies.size() && i < actions.size(); ++i)
        TCommandList::SetShortcuts(actions[i], FCopies[i].Primary, FCopies[i].Secondary);
}
