#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QVBoxLayout;
class TQNComboBoxMRU;

namespace Korvex {
class TAppXmlStorage;
}

// The find dialog: search text with its history, options, direction and output.
// "&Find" closes it with ResultOk, "Find &All" with ResultAll.
class TdlgSearch : public QDialog {
    Q_OBJECT
public:
    enum { ResultCancel = 0, ResultOk = 1, ResultAll = 2 };

    // regExpMenu: the pattern menu behind ">" and Ctrl+J; history: where the
    // combos' lists live (both may be null).
    TdlgSearch(QWidget *parent, QMenu *regExpMenu, Korvex::TAppXmlStorage *history);

    // Loads the histories, focuses the search text, runs modally (or through
    // the runner a test installed), adds the search text to its history on
    // OK or All, and saves the histories whatever the result.
    int Execute();

    // Tests answer the dialog here instead of a modal loop: set controls and
    // return a result.
    using TRunner = std::function<int(TdlgSearch &)>;
    static void SetRunner(TRunner runner);

    TQNComboBoxMRU *cbSearchText = nullptr;
    QToolButton *bnRegExp = nullptr;
    QCheckBox *chkCase = nullptr;
    QCheckBox *chkWholeWords = nullptr;
    QCheckBox *chkRegExp = nullptr;
    QCheckBox *chkAnyLayout = nullptr;
    QCheckBox *chkFromCaret = nullptr;
    QCheckBox *chkSelectedOnly = nullptr;
    QRadioButton *rbForward = nullptr;
    QRadioButton *rbBackward = nullptr;
    QCheckBox *chkNewTab = nullptr;
    QPushButton *bnFind = nullptr;
    QPushButton *bnFindAll = nullptr;
    QPushButton *bnCancel = nullptr;

protected:
    // Rows of the text fields and the column the option groups stand in.
    QGridLayout *FTextGrid = nullptr;
    QVBoxLayout *FOptionsColumn = nullptr;
    QGroupBox *grpOptions = nullptr;
    void updateButtons();

private:
    Korvex::TAppXmlStorage *FHistory;
};

// The same marker-free insert for every pattern of the pattern menu: the four
// items that wrap the caret ("[]", "[^]", "{}", "{,}") say where it goes, all
// others (the URL pattern with its "|" among them) go in whole.
void InsertPatternFromMenu(TQNComboBoxMRU *combo, const QAction *item);
