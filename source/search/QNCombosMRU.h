#pragma once

#include <QComboBox>
#include <QPointer>

#include <QMenu>

namespace Korvex {
class TAppXmlStorage;
}

// An editable combo box whose items are a most-recently-used list.
class TQNComboBoxMRU : public QComboBox {
    Q_OBJECT
public:
    explicit TQNComboBoxMRU(QWidget *parent = nullptr);

    // Adds the current text on losing focus and on dropping down.
    bool AutoMRU() const { return FAutoMRU; }
    void SetAutoMRU(bool on) { FAutoMRU = on; }
    // Whether texts that differ only in case are different entries.
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool on) { FCaseSensitive = on; }
    int MaxCount() const { return FMaxCount; }
    // Lowering it drops items from the end.
    void SetMaxCount(int count);

    // Puts text first (an existing entry moves up) and selects it.
    void AddToMRU(const QString &text);
    // The items as stored, and a list to take over as it is (no reordering).
    QStringList Items() const;
    void SetItems(const QStringList &items);

    // The menu Ctrl+J opens at the combo.
    void SetPopupMenu(QMenu *menu) { FPopupMenu = menu; }
    QMenu *PopupMenu() const { return FPopupMenu; }

    void showPopup() override;

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool FAutoMRU = true;
    bool FCaseSensitive = false;
    int FMaxCount = 20;
    QPointer<QMenu> FPopupMenu;
};

// Every history combo of a form reads its items from the store under its object
// name (a list of "Item" entries) when the form shows...
void LoadHistoryCombos(QWidget *form, Korvex::TAppXmlStorage *storage);
// ...and writes them back when it hides, whatever its result.
void SaveHistoryCombos(QWidget *form, Korvex::TAppXmlStorage *storage);

// Inserts a pattern whole at the combo's caret, focuses the combo and puts the
// caret caretOffset characters into the pattern (-1: right after it).
void InsertPattern(QComboBox *combo, const QString &pattern, int caretOffset = -1);
