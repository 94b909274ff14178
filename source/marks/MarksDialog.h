#pragma once

#include "marks/MarkItem.h"

#include <QDialog>

class QAction;
class QActionGroup;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class TQNComboBoxMRU;
namespace Korvex {
class TAppXmlStorage;
}

// Adds or edits one mark: its type and priority as grouped toggle buttons, its
// text, owner and category. The owner and category boxes remember recent entries.
class TdlgMarks : public QDialog {
    Q_OBJECT

public:
    // caption: "Add mark" or "Edit mark", also the OK button's caption. The
    // boxes' histories come from and go back to storage, when there is one.
    TdlgMarks(const QString &caption, Korvex::TAppXmlStorage *storage, QWidget *parent = nullptr);

    // Text, owner, category, type and priority of the item.
    void SetValues(const TMarkItem &item);
    void GetValues(TMarkItem &item) const;

    // The pressed buttons; the first of each group when none is pressed.
    TMarkType MarkType() const;
    void SetMarkType(TMarkType type);
    TMarkPriority Priority() const;
    void SetPriority(TMarkPriority priority);

    QToolBar *tbType = nullptr;
    QList<QAction *> TypeButtons;
    QList<QAction *> PriorityButtons;
    QPlainTextEdit *edText = nullptr;
    TQNComboBoxMRU *cbOwner = nullptr;
    TQNComboBoxMRU *cbCategory = nullptr;
    QPushButton *bnOK = nullptr;
    QPushButton *bnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    Korvex::TAppXmlStorage *FStorage = nullptr;
};
