#pragma once

#include "tools/ToolForm.h"

#include <QList>
#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TQNVirtualOutputTree;

// The console-output window: pages of lines (a tab per page, the tab bar shown
// from two pages on), each line a text or a file location that opens on a click.
// Producers write to the output page: the one the last NewPage or ClearPage made
// current, so a tab the user picks meanwhile does not receive a running search.
class TfrmOutput : public TfrmTool {
    Q_OBJECT
public:
    explicit TfrmOutput(QWidget *parent = nullptr);

    void ApplyTheme() override;
    // Opens the focused line's location with the focus kept in the list.
    virtual void ViewSelected();
    virtual void ShowTree(TQNVirtualOutputTree *tree);
    // The producer has finished: the activity display goes, the last line is focused.
    virtual void EndOutput();
    virtual void AddText(const QString &text);
    // A location line. text: the line, or an excerpt of it that starts at column
    // textColumn; column and length are the match's in the whole line (characters, 1-based).
    virtual void AddMatch(const QString &file, const QString &text, int length, int column, int line,
                          int textColumn = 1);
    virtual void GotoSelected(bool focusEditor);
    virtual void FocusLastLine();
    virtual void NewPage(const QString &caption);
    virtual void SetPageCaption(const QString &caption);
    virtual void ClosePage();
    virtual void CloseAllPages();

    // A group line for a file (full path) that takes the lines added until EndGroup.
    void BeginGroup(const QString &file, const QString &caption = QString());
    void EndGroup();
    // Shows the activity display with its Cancel/Stop button; AbortRequested tells the producer.
    virtual void StartActivity();
    bool IsActive() const;

    void ClearPage();
    void CopyLine();
    void CopyAll();
    void SaveToFile();

    int PageCount() const;
    TQNVirtualOutputTree *CurrentTree() const;
    TQNVirtualOutputTree *OutputTree() const;
    TQNVirtualOutputTree *Tree(int page) const;
    QString PageCaption(int page) const;
    QTabBar *TabBar() const { return tcPages; }
    QAction *Action(const QString &name) const;

    // A file name from a line made absolute against the folder the line came from
    // (or the active document's folder when the page recorded none).
    static QString ResolveFile(const QString &file, const QString &folder);

    // The window's own caption, which the first page and a reset page take.
    QString BaseCaption() const { return FBaseCaption; }

signals:
    // The activity's button was pressed: the producer should stop.
    void AbortRequested();

protected:
    TfrmOutput(const QString &caption, QWidget *parent);
    TQNVirtualOutputTree *createTree();
    virtual void prepareTree(TQNVirtualOutputTree *tree);
    void retranslate();
    void updateActions();

    QStackedWidget *FStack = nullptr;
    QTabBar *tcPages = nullptr;
    QWidget *pnAnim = nullptr;
    QProgressBar *anFind = nullptr;
    QToolButton *bnAbort = nullptr;
    QMenu *popOutput = nullptr;

private:
    void build();
    void tabChanged(int index);
    void showContextMenu(const QPoint &pos);
    void updateTabBar();

    QString FBaseCaption;
    QList<QAction *> FActions;
    QPointer<TQNVirtualOutputTree> FOutputTree;
};

// The save dialog of the pages (file name and code page; false when cancelled).
// The main window sets it to the program's text-file dialog; unset, a plain one asks.
inline std::function<bool(QWidget *parent, QString &fileName, int &codepage)> OutputSaveDialog;

// The console-output window once its panel has shown it (or a producer asked for it).
inline TfrmOutput *frmOutput = nullptr;
// Makes the console-output window if needed, shows its panel when asked, returns it.
TfrmOutput *ConsoleOutput(bool showPanel);
