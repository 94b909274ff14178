#pragma once

#include "app/UntitledNumbers.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>

class IEditor;
class QColor;
class QColorDialog;
class QComboBox;
class QMenu;
class QWidget;
class TCommandList;
class TFileTypeModule;
class THistoryLists;
class TRecentList;
class TQNTextFileDialog;

namespace Korvex {
class TAppXmlStorage;
class TSynchronize;
} // namespace Korvex

// The components and services that several windows share: untitled numbers, the
// file dialogs with their code-page choice, shortcut storage, the macro and insert
// menus of dialogs and the recent lists. One instance, owned by the main window.
class TdmCom : public QObject {
    Q_OBJECT
public:
    using TEncodingChoices = QList<QPair<QString, int>>;

    explicit TdmCom(QObject *parent = nullptr);
    ~TdmCom() override;

    // Untitled documents are numbered from 1; the lowest free number is reused.
    int AllocateUntitledNumber() { return FUntitled.Allocate(); }
    void ReleaseUntitledNumber(int number) { FUntitled.Release(number); }

    // The code-page choices of the file dialogs: "Autoselect" (65535), the default
    // entry with the system code page, a separator, the user's list, a separator when
    // that list is not empty, and "Edit..." (0). Separators have empty captions.
    const TEncodingChoices &EncodingChoices() const { return FEncodingChoices; }
    void BuildEncodingChoices();

    // The open dialog: several existing files and one code page. False when cancelled.
    bool ExecuteOpenDialog(QWidget *parent, QStringList &fileNames, int &codepage);
    // The save dialog, starting at the document's folder and title; 65535 = keep the
    // document's code page. False when cancelled.
    bool ExecuteSaveDialog(QWidget *parent, IEditor *editor, QString &fileName, int &codepage);
    // Before and after every text-file dialog: the favourite folders shared with
    // the explorer and the other instances, and the captions in the current language.
    void PrepareDialogFavorites(TQNTextFileDialog *dialog);
    // The one colour dialog of the program (HTML colour, RGB colour insert): it
    // opens at the colour chosen last, and its custom colours carry over. On OK
    // color gets the choice; false when cancelled.
    bool ExecuteColorDialog(QWidget *parent, QColor &color);
    void StoreDialogFavorites(TQNTextFileDialog *dialog);
    // The encoding dialog over a sample of a document's text; on OK the chosen pages.
    bool ExecuteEncodingDialog(QWidget *parent, const QByteArray &sample, int documentCodepage, int &source,
                               int &target);
    // "Select Encodings" from a file dialog's "Edit...": on OK the user's list and
    // the choices are rebuilt and handed to the dialog.
    bool EditEncodings(TQNTextFileDialog *dialog);

    // The settings storage (options.xml) and the combo-box histories (mru.xml).
    Korvex::TAppXmlStorage *asXML() const { return FXml.get(); }
    Korvex::TAppXmlStorage *asMRU() const { return FMru.get(); }
    // Tells every instance (this one too) to reload the recent lists.
    Korvex::TSynchronize *Synchronizer() const { return FSync; }
    void Notify();

    // Keyboard shortcuts of every command, stored under "ShortCuts" in options.xml:
    // the primary as "Main", further ones as the list "Secondary".
    void LoadShortcuts(TCommandList *commands);
    void SaveShortcuts(TCommandList *commands);

    // File types (FT), highlighters (HL) and theme (TH).
    TFileTypeModule *FileTypes() const { return FFileTypes; }

    // Inserts a pattern piece at the caret of a combo box; "|" marks the caret.
    static void InsertIntoCombo(QComboBox *combo, const QString &text);
    // Shows the popup menu of a button at its top right corner.
    static void PopupButtonMenu(QWidget *control);

    // Macro and insert menus for dialogs; each item's hint (statusTip) is its text.
    QMenu *popParams = nullptr;
    QMenu *popOutput = nullptr;
    QMenu *popDirs = nullptr;
    QMenu *popRegExp = nullptr;
    QMenu *popControlChars = nullptr;
    // The insert menus' captions in the current language, with their shortcut-column
    // suffixes; run after a language change.
    void AppendMenuSuffixes();

    // Recent files (20), favourites (20) and recent projects (4): the file names
    // of the position lists, which keep the records and their files.
    TRecentList *lstHistory = nullptr;
    TRecentList *lstFav = nullptr;
    TRecentList *lstProject = nullptr;
    THistoryLists *Lists() const { return FLists; }
    // Points the position lists at the data folder and reads them.
    void LoadLists(const QString &dataFolder);

    // The project dialogs: "*.kvp" files, starting at fileName. False when cancelled.
    bool ExecuteProjectDialog(QWidget *parent, bool save, QString &fileName);
    // An open or save dialog for a file that is not a document; fileName is the
    // name to start with and, on true, the one chosen.
    bool ExecuteFileDialog(QWidget *parent, bool save, const QString &objectName, const QString &filter,
                           const QString &suffix, QString &fileName);

    // Re-read after another instance changed them: recent lists (by their owner),
    // favourite folders; then listeners rebuild their menus.
    std::function<void()> OnReloadRecentLists;
    void ReloadLists();

signals:
    void ListsReloaded();

private:
    void createMacroMenus();
    void applyFileTypeFilters(TQNTextFileDialog *dialog);
    void setEncodingChoices(TQNTextFileDialog *dialog);

    std::unique_ptr<Korvex::TAppXmlStorage> FXml;
    std::unique_ptr<Korvex::TAppXmlStorage> FMru;
    Korvex::TSynchronize *FSync = nullptr;
    THistoryLists *FLists = nullptr;
    TFileTypeModule *FFileTypes = nullptr;

    TUntitledNumbers FUntitled;
    TEncodingChoices FEncodingChoices;
    // The save dialog's last code-page entry: its position and code page.
    int FSaveChoice = 0;
    int FSaveCodepage = 65535;
    QPointer<QColorDialog> dlgColor;
};

// The one command module while the main window exists.
inline TdmCom *dmCom = nullptr;
