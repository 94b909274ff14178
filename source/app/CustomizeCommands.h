#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TCommandList;

// The Customize dialog's working copies of the commands' shortcuts, and what
// Assign and Delete do to them. Nothing reaches the commands before ApplyTo.
class TCustomizeCommands {
public:
    struct TCopy {
        QString Name;
        QString Caption; // as shown, with its "&"
        QString Category;
        QString Hint;
        QIcon Icon;
        QKeySequence Primary;
        QList<QKeySequence> Secondary;
    };

    // Copies every command of the list, in list order.
    explicit TCustomizeCommands(const TCommandList *commands);
    explicit TCustomizeCommands(QList<TCopy> copies) : FCopies(std::move(copies)) {}

    const QList<TCopy> &Copies() const { return FCopies; }
    const TCopy &Copy(int index) const { return FCopies.at(index); }
    int IndexOf(const QString &name) const;

    // Every distinct category, sorted; commands without one give the empty name first.
    QStringList Categories() const;
    // The listed commands of a category (never a caption-only "...Menu" or
    // "...Virtual" one), sorted by caption without "&".
    QList<int> CommandsOf(const QString &category) const;
    // The shortcut rows of a command: the primary (when it has one), then the secondary ones.
    QStringList ShortcutRows(int index) const;

    // The first copy, in list order, whose primary or secondary shortcut is the key; -1: none.
    int HolderOf(const QKeySequence &key) const;
    // What the editor control does with a key it handles itself ("" for none).
    static QString EditorKeyUse(const QKeySequence &key);

    // Gives the key to a command. A key the command already has changes nothing and
    // asks nothing. A key another command holds, or one the editor uses, is taken
    // only when confirm(question) agrees. The key becomes the primary shortcut of a
    // command without shortcuts, else a further secondary one. True when changed.
    using TConfirm = std::function<bool(const QString &question)>;
    bool Assign(int index, const QKeySequence &key, const TConfirm &confirm);
    // Deletes shortcut row `row` of ShortcutRows; deleting the primary promotes the
    // first secondary shortcut.
    void DeleteRow(int index, int row);

    // Every command takes its copy's shortcuts.
    void ApplyTo(TCommandList *commands) const;

    static QString PlainCaption(const QString &caption);

private:
    QList<TCopy> FCopies;
};
