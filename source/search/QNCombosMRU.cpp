/*
 * Editable combo boxes that keep a most-recently-used list, plus helpers that load and save every
 * such combo of a form by object name and insert a pattern at the caret. AddToMRU and SetMaxCount
 * rely on the THistoryList helpers to reorder and trim. SetItems replaces the items but keeps the
 * edited text.
 */
#include "search/QNCombosMRU.h"

#include "search/HistoryList.h"
#include "settings/AppXmlStorage.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

TQNComboBoxMRU::TQNComboBoxMRU(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Enter adds nothing itself; new entries come only through AddToMRU.
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's completer would pick an item that differs only in case.
    setCompleter(nullptr);
}

void TQNComboBoxMRU::SetMaxCount(int count)
{
    // Negative counts become 0; items are trimmed only when there are more than the new limit.
    FMaxCount = std::max(0, count);
    QStringList items = Items();
    if (items.size() > FMaxCount) {
        Korvex::THistoryList::Trim(items, FMaxCount);
        SetItems(items);
    }
}

QStringList TQNComboBoxMRU::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TQNComboBoxMRU::SetItems(const QStringList &items)
{
    // clear() wipes the edit text too, so it is saved and restored.
    const QString text = currentText();
    clear();
    addItems(items);
    setEditText(text);
}

void TQNComboBoxMRU::AddToMRU(const QString &text)
{
    QStringList items = Items();
    // When Add reports a negative result, the combo is left as it was.
    if (Korvex::THistoryList::Add(items, text, FCaseSensitive, FMaxCount) < 0)
        return;
    clear();
    addItems(items);
    setCurrentIndex(0);
}

void TQNComboBoxMRU::showPopup()
{
    // The current text goes in first, so the opened list already shows it.
    if (FAutoMRU)
        AddToMRU(currentText());
    QComboBox::showPopup();
}

void TQNComboBoxMRU::focusOutEvent(QFocusEvent *event)
{
    if (FAutoMRU) {
        const QString text = currentText();
        AddToMRU(text);
    }
    QComboBox::focusOutEvent(event);
}

void TQNComboBoxMRU::keyPressEvent(QKeyEvent *event)
{
    // Only Ctrl alone: Ctrl+Shift+J falls through. The menu opens just below the combo.
    if (FPopupMenu && event->key() == Qt::Key_J && event->modifiers() == Qt::ControlModifier) {
        FPopupMenu->popup(mapToGlobal(QPoint(0, height())));
        return;
    }
    QComboBox::keyPressEvent(event);
}

void LoadHistoryCombos(QWidget *form, Korvex::TAppXmlStorage *storage)
{
    if (!form || !storage)
        return;
    // findChildren also finds nested combos; their object names are the storage keys, so two
    // combos sharing a name share one list.
    for (TQNComboBoxMRU *combo : form->findChildren<TQNComboBoxMRU *>()) {
        QStringList items;
        storage->ReadStringList(combo->objectName(), items);
        // Stored order stays; the list's own ordering is not applied here.
        Korvex::THistoryList::Trim(items, combo->MaxCount());
        combo->SetItems(items);
    }
}

void SaveHistoryCombos(QWidget *form, Korvex::TAppXmlStorage *storage)
{
    if (!form || !storage)
        return;
    for (TQNComboBoxMRU *combo : form->findChildren<TQNComboBoxMRU *>())
        storage->WriteStringList(combo->objectName(), combo->Items());
}

void InsertPattern(QComboBox *combo, const QString &pattern, int caretOffset)
{
    if (!combo)
        return;
    QLineEdit *edit = combo->lineEdit();
    const QString text = combo->currentText();
    // Without a line edit the pattern goes at the end of the text.
    int caret = edit ? edit->cursorPosition() : int(text.size());
    caret = std::clamp(caret, 0, int(text.size()));
    combo->setEditText(text.left(caret) + pattern + text.mid(caret));
    combo->setFocus();
    // Example: text "abc", caret 1, pattern "()", offset 1 gives "a()bc" with the caret at 2,
    // between the brackets.
    const int offset = caretOffset < 0 ? int(pattern.size()) : std::min(caretOffset, int(pattern.size()));
    if (edit)
        edit->setCursorPosition(caret + offset);
}
