#pragma once

#include "filetypes/QNFileTypes.h"
#include "settings/OptionsDialog.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFileTypeModule;
class TQNComboBoxMRU;
class TQNLinkLabel;

// What the File Types page needs of the windows above it.
struct TFileTypePageServices {
    // The combo-box histories of the page (mru.xml).
    std::function<void(QWidget *page)> LoadHistory;
    std::function<void(QWidget *page)> SaveHistory;
    // A name asked in the input dialog; check returns the problem (the dialog
    // stays open) or an empty string. False when cancelled.
    std::function<bool(QWidget *parent, const QString &caption, const QString &prompt,
                       const std::function<QString(const QString &)> &check, QString &name)>
        AskName;
    // An open dialog starting at fileName; on true fileName is the choice.
    std::function<bool(QWidget *parent, const QString &objectName, const QString &filter, const QString &suffix,
                       QString &fileName)>
        OpenFile;
    std::function<QString(QWidget *parent, const QString &title, const QString &folder)> PickFolder;
    // The parameter macros expanded for the active document.
    std::function<QString(const QString &text)> ExpandMacros;
    // The shared macro menus; an item's hint (status tip) is what it inserts.
    QMenu *popParams = nullptr;
    QMenu *popDirs = nullptr;
    QMenu *popRegExp = nullptr;
    QMenu *popOutput = nullptr;
    std::function<void(QComboBox *combo, const QString &text)> InsertIntoCombo;
    // The template editor on a library (a file name in the Autocomplete folder)
    // with a type's highlighter; true when confirmed.
    std::function<bool(QWidget *parent, const QString &library, const QString &highlighter)> EditTemplates;
    // What an output expression takes from a sample line of tool output.
    std::function<QString(const QString &pattern, const QString &sampleLine)> DescribeOutputMatch;
    // The active document's file name, empty without one; and its file type
    // applied again after the list changed.
    std::function<QString()> ActiveFileName;
    std::function<void()> ApplyToActive;
};

// "File Types": edits a private copy of the file-type list; OK writes
// filetypes.cfg and reloads the shared list from it.
class TfrmOptionsFileType : public Korvex::TfrmOptions
{
    Q_OBJECT
public:
    TfrmOptionsFileType(QWidget *parent, TFileTypeModule *module, TFileTypePageServices services);

    void LoadPage() override;
    QString Validate() override;
    QString SavePage() override;

    // The list the page edits; tmpFT.Current() is the type shown.
    TQNFileTypes tmpFT;

    // The buttons' work.
    void AddType();
    void DeleteType();
    void SetupFilters();
    void EditTemplates();
    // Shows the entry of cbFT; false (and the shown type stays) when the fields
    // of the type shown cannot be stored.
    bool ShowTypeFields(int index);

    QComboBox *cbFT = nullptr;
    QPushButton *bnAdd = nullptr;
    QPushButton *bnDelete = nullptr;
    TQNLinkLabel *lblSetupFilters = nullptr;
    QTabWidget *PC = nullptr;
    TQNComboBoxMRU *cbFilter = nullptr;
    QCheckBox *chkAutoIndent = nullptr;
    QCheckBox *chkUseTab = nullptr;
    QCheckBox *chkSmartTab = nullptr;
    QComboBox *cbH = nullptr;
    QComboBox *cbTabWidth = nullptr;
    QComboBox *cbComment = nullptr;
    TQNComboBoxMRU *cbAC = nullptr;
    TQNComboBoxMRU *cbRunCMD = nullptr;
    TQNComboBoxMRU *cbRunParam = nullptr;
    TQNComboBoxMRU *cbRunDir = nullptr;
    TQNComboBoxMRU *cbRunOutput = nullptr;
    TQNComboBoxMRU *cbHelp = nullptr;
    // A line of tool output to try the output expression on; not stored.
    QLineEdit *edOutputSample = nullptr;
    QLabel *lblOutputResult = nullptr;

private:
    QWidget *buildMain();
    QWidget *buildAutocomplete();
    QWidget *buildRun();
    QWidget *buildHelp();
    QToolButton *menuButton(const char *name, QMenu *menu, QComboBox *target);
    QToolButton *browseButton(const char *name, const std::function<void()> &browse);
    void fillTypeList();
    // The controls into tmpFT's Current; the problem when the tab width is not usable.
    QString storeTypeFields();
    void showFields(const TFileTypeItem &item);
    void updateButtons();
    void testOutputPattern();
    void browseFile(QComboBox *field, const char *objectName, const QString &filter, const QString &suffix);
    QString typesFile() const;

    TFileTypeModule *FModule;
    TFileTypePageServices FServices;
    int FShown = -1;
};
