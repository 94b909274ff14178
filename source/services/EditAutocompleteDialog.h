#pragma once

#include "services/CodeTemplates.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;
class QsciScintilla;
class TEditorControl;

// The template editor: the templates of one library listed by name and
// description, the selected one's body in an editor below. The library is read
// where it is found (the user's copy first, else the shipped one) and OK writes
// it to the user's data folder, after checking that it will read back as written.
class TdlgEditAutocomplete : public QDialog {
    Q_OBJECT

public:
    // libraryName: the file name in the Autocomplete folder.
    TdlgEditAutocomplete(const QString &libraryName, int legacyCodepage, QWidget *parent = nullptr);

    // Hooks for the window that opens the dialog (and for tests): the editor's
    // highlighter and theme; asking for a name and description (false: cancelled);
    // choosing a library file to import from or export to (false: cancelled).
    std::function<void(QsciScintilla *editor)> OnPrepareEditor;
    std::function<bool(const QString &caption, QString &name, QString &description)> OnAskTemplate;
    std::function<bool(bool save, QString &fileName)> OnChooseFile;

    // The list as edited so far (the body in the editor included).
    Korvex::TCodeTemplates Templates();
    QString WritePath() const { return FWritePath; }
    int CurrentIndex() const;
    void SelectTemplate(int index);

    // The buttons' work.
    void AddTemplate();
    void EditTemplate();
    void DeleteTemplate();
    void ImportLibrary();
    void ExportLibrary();
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillList();
    void storeBody();
    void showBody();
    void updateButtons();
    // Asks until the name is usable and not taken by another template (skip: its
    // own index); false when cancelled.
    bool askTemplate(const QString &caption, QString &name, QString &description, int skip);
    void warn(const QString &text);

    int FLegacyCodepage;
    QString FWritePath;
    Korvex::TCodeTemplates FTemplates;
    int FShown = -1; // the template whose body the editor shows
    bool FPrepared = false;
    QTreeWidget *lvTemplates = nullptr;
    TEditorControl *edCode = nullptr;
    QPushButton *bnEdit = nullptr;
    QPushButton *bnDelete = nullptr;
};
