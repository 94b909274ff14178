#pragma once

#include "encodings/EncodingSelection.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class TEncodingListBox;

// "Select Encodings": which code pages the file dialogs' short list offers, and in
// what order. Buttons, double clicks and dragging move entries between the lists;
// dragging inside the chosen list reorders it.
class TdlgEditEncodings : public QDialog {
    Q_OBJECT
public:
    TdlgEditEncodings(QWidget *parent, const Korvex::TCodepageList &list, const QStringList &userList);

    // The chosen names in order, for Codepage.UserList.
    QStringList UserList() const { return FSelection.UserList(); }
    QListWidget *SupportedList() const;
    QListWidget *SelectedList() const;

    // What a drop does: the selected entries of source move to target, before the
    // entry at row (-1: to the end).
    void DropSelected(QListWidget *source, QListWidget *target, int row);
    void ChooseSelected();
    void UnchooseSelected();

private:
    void refill();
    static QList<int> selectedRows(const QListWidget *list);

    Korvex::TEncodingSelection FSelection;
    TEncodingListBox *lbSupported = nullptr;
    TEncodingListBox *lbSelected = nullptr;
};
