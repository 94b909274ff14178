#pragma once

#include <QDialog>
#include <QListWidget>

class TQNFileTypes;

// The list of "Filters Setup": several entries at once are dragged within it.
class TFilterOrderList : public QListWidget
{
    Q_OBJECT
public:
    explicit TFilterOrderList(QWidget *parent = nullptr);
    // A drop of the selected entries on the row (-1: below the last entry).
    void DropSelected(int target);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// "Filters Setup": the order in which file types are tried against a file
// name. The default type is not listed and never moves. OK reorders FT.
class TdlgSetupFilters : public QDialog
{
    Q_OBJECT
public:
    TdlgSetupFilters(TQNFileTypes *types, QWidget *parent = nullptr);
    TFilterOrderList *LB = nullptr;

    void accept() override;

private:
    TQNFileTypes *FT;
};
