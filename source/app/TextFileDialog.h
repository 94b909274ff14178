#pragma once

#include <QFileDialog>
#include <QList>
#include <QPair>

class QComboBox;
class QLabel;

// A plain Qt file dialog with a code-page box under the file-type box.
class TTextFileDialog : public QFileDialog {
    Q_OBJECT
public:
    using TChoices = QList<QPair<QString, int>>;

    TTextFileDialog(QWidget *parent, QFileDialog::AcceptMode mode);

    // Entries with an empty caption are separators and can never stay selected.
    void SetChoices(const TChoices &choices);
    void SelectCodepage(int codepage);
    int SelectedCodepage() const;
    QComboBox *CodepageBox() const { return cbCodepage; }

private:
    void choiceChanged(int index);

    QLabel *lblCodepage;
    QComboBox *cbCodepage;
    TChoices FChoices;
};
