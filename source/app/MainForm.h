#pragma once

#include "documents/DocumentHost.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class QAction;
class TRecoveryKeeper;
class QDockWidget;
class QLabel;
class QProgressBar;
class QToolButton;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QTimer;
class QToolBar;
class TCommandList;
class TdmCom;
class TQNToolTipManager;
class TRecentList;
struct TSessionItem;
namespace Korvex {
class TAppXmlStorage;
class TSingleInstance;
}

// The program's frame: document area, tab bar, menus and toolbars, panel docks,
// status bar and the notification balloon. It wires commands to the document
// interfaces and delegates; the work itself is done by documents and the command module.
class TfrmMain : public QMainWindow, public IDocumentHost {
    Q_OBJECT
public:
    // The options dialog; OK writes the settings files at once.
    void ShowOptions();
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    TdmCom *Com() const { return FCom; }
    TCommandList *Commands() const { return alMain; }
    QAction *Command(const QString &name) const;
    QMdiArea *DocumentArea() override { return FMdiArea; }
    QTabBar *Tabs() const { return tcWindows; }

    // Tab bar: one tab per document, bound to the document's address.
    void AddTab(IEditor *editor) override;
    void UpdateTab(IEditor *editor) override;
    void RemoveTab(IEditor *editor) override;
    void SelectActiveTab() override;
    // The tab bar shows when more than one tab exists or App.AlwaysShowTabs is on.
    void UpdateTabBarVisibility();

    // Messages that ask nothing; the balloon hides itself after 3000 ms.
    void ShowNotification(const QString &text) override;
    TQNToolTipManager *ToolTips() const { return TT; }
    // Status-bar panels 0..4: position, character code, code page, language, file name.
    void SetStatusText(int panel, const QString &text) override;
    void ShowLoadProgress(int percent, const std::function<void()> &onCancel) override;
    QString StatusText(int panel) const;
    void SetApplicationTitle(const QString &title) override;

    void RestoreMinimizedDocument() override;
    void BringProgramToFront();
    void SetBrowseToolbarVisible(bool visible) override;
    // Shows the fast-search bar, focuses its box and selects its text.
    void ShowFastSearch();
    QLineEdit *FastSearchBox() const { return edFastSearch; }
    bool FastSearchNotFound() const;
    // Applies App.IntType: SDI shows one document at a time and has no Window menu.
    void ApplyInterfaceType();
    bool IsSingleDocumentInterface() const;
    // Applies App.TopMost to the window.
    void ApplyTopMost();
    // Customize.LargeIcons: 24-pixel toolbar icons.
    void ApplyLargeIcons();

    // Document services of the command module.
    int AllocateUntitledNumber() override;
    void ReleaseUntitledNumber(int number) override;
    void SelectFileType(const QString &fileName) override;
    void ApplyTheme(QsciScintilla *control) override;
    void ApplyReadMode(QsciScintilla *control, bool on) override;
    bool ExecuteSaveDialog(IEditor *editor, QString &fileName, TCodepage &codepage) override;
    bool ExecuteOpenDialog(QStringList &fileNames, TCodepage &codepage) override;
    bool ExecuteColorDialog(QColor &color) override;
    Korvex::TAppXmlStorage *HistoryStorage() override;
    Korvex::TAppXmlStorage *SettingsStorage() override;
    QMenu *PatternMenu() override;
    QMenu *EscapeMenu() override;
    ISearchResults *SearchResults() override;
    void RunTool(IEditor *editor, int line, int column) override;
    void ShowFolderInExplorer(const QString &folder) override;
    bool ExecuteAnyFileDialog(bool save, QString &fileName) override;
    bool ExecuteGotoDialog(const TGotoRequest &request, TGotoKind &kind, qsizetype &value) override;
    bool ExecuteMarkDialog(const QString &caption, TMarkItem &values) override;
    bool ExecuteReopenDialog(const QString &fileName, const QList<Korvex::TEncodingCandidate> &candidates,
                             TCodepage currentCodepage, TCodepage &chosen) override;
    bool ExecuteEncodingDialog(const QByteArray &sample, TCodepage documentCodepage, TCodepage &source,
                               TCodepage &target) override;

    // Files named on a command line, this start's or a later one's: each is opened
    // (a name that does not exist yet as a new file) and shown at its place; with
    // none, or none open afterwards, a new empty document.
    void OpenCommandLineFiles(const QList<TLocationRec> &files);
    // Starts journalling unsaved documents and reopens those left by instances
    // that are gone; SIGTERM and SIGHUP then write the journals and end without
    // questions. Called once the command line's files are open.
    void StartRecovery();
    // What the start told about recovered and damaged journals (empty: nothing).
    QString RecoveryNotice() const { return FRecoveryNotice; }
    // A start's documents, in this order: the command line's files (a new
    // document without any), the journals of instances that are gone and, for
    // a start without files while no other instance runs, the last session's
    // documents (App.RestoreSession). What the start has to tell is shown once
    // the start is over.
    void OpenStartDocuments(const QList<TLocationRec> &files);
    // Recovered journals, damaged ones, files of the last session that are gone.
    QString StartNotice() const;
    QList<IEditor *> DocumentsInTabOrder() const;

    // Set when the start-up hand-over decided that this instance ends without showing.
    bool IsEnding() const { return FEnding; }
    // The slower part of the start ran (after the first paint); how long it took.
    bool IsDeferredStartupDone() const { return FDeferredStartupMs >= 0; }
    double DeferredStartupMs() const { return FDeferredStartupMs; }
    void SetEnding(bool ending) { FEnding = ending; }
    // A tool panel docked in one of the four panel areas; its visibility is stored.
    void AddPanel(QDockWidget *panel, Qt::DockWidgetArea area);

    void RebuildTemplatesMenu();
    void RebuildHighlightersMenu();
    // View > Language: the built-in language and each "*.lng" of the program's Language folder.
    void BuildLanguageMenu();
    void SelectLanguage(int id);
    // The recent-list menus follow their lists; call after a list was re-read.
    void RebuildRecentMenus();

    // Toolbar and panel layout and window placement in the settings storage.
    void RestoreLayout();
    void SaveLayout();

    void UpdateCommands();
    // The popup of the docks and toolbars: the Toolbars submenu.
    QMenu *createPopupMenu() override;

signals:
    void DeferredStartupDone();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString FApplicationTitle = QStringLiteral("Korvex");
    bool isHiddenToolbarHint(QObject *watched) const;
    void applyWindowTitle();
    void tileDocumentWindows(Qt::Orientation direction);
    void restorePanelVisibility(QDockWidget *panel);
    // MainStartup.cpp
    void formCreate();
    void deferredStartup();
    void notePaint();
    void formDestroy();
    // Writes options.xml and mru.xml; returns the problems, naming the files.
    QString storeSettings();
    void closeAllDocumentsWithoutQuery();
    void reportDamagedSettings(Korvex::TAppXmlStorage *storage);
    void reportDamage(const QString &text);
    // MainForm.cpp
    void createDocumentArea();
    void createStatusBar();
    void createNotification();
    void connectOptions();
    // MainSession.cpp
    void startSession(bool withoutFiles);
    void restoreSession();
    std::shared_ptr<IEditor> openSessionDocument(const TSessionItem &item);
    QByteArray captureSession() const;
    void noteSessionChanged();
    void finishSession();
    // MainFormTabs.cpp
    int tabIndexOf(const IEditor *editor) const;
    IEditor *editorOfTab(int index) const;
    void tabSelected(int index);
    void tabCloseRequested(int index);
    void showTabMenu(const QPoint &pos);
    void closeEditorWithoutQuery(IEditor *editor);
    // MainPanels.cpp
    void createPanels();
    void createServiceMenu();
    void hideOutputPanels();
    bool executeOutputSaveDialog(QWidget *parent, QString &fileName, int &codepage);
    // MainCommands.cpp
    void createCommands();
    void bindFileCommands();
    void bindEditCommands();
    void bindViewCommands();
    void bindWindowCommands();
    void bindOtherCommands();
    // MainSpelling.cpp
    void bindSpellCommands();
    void applySpellOptions();
    // MainCustomize.cpp
    void bindCustomizeCommands();
    // Service > Code Templates: the template editor on the active file type's library.
    void editCodeTemplates();
    // MainProject.cpp
    void createDocumentOutput();
    void createProject();
    void bindProjectCommands();
    void createProjectMenu();
    void createProjectPanel();
    // MainExplorer.cpp
    void createExplorerPanel();
    // The project panel lists the open documents too.
    void scheduleProjectRefresh();
    void newDocumentWindow();
    bool keyFilter(QObject *watched, QEvent *event);
    // MainLanguage.cpp
    void retranslateUi();
    // MainMenus.cpp
    void createMenus();
    void createToolbars();
    void createFastSearch();
    QMenu *commandMenu(QMenu *parent, const QString &name);
    QMenu *toolbarMenu(QToolBar *bar, const QString &name);
    void fillWindowList(QMenu *menu, int firstDynamic);
    void fillRecentMenu(QMenu *menu, TRecentList *list, int firstDynamic, bool project);
    // Lists the template folders merged: the user's copies shadow the shipped files.
    void fillTemplates(QMenu *menu, const QStringList &folders);
    void fastSearchEdited(const QString &text);
    void setFastSearchNotFound(bool notFound);

    TdmCom *FCom = nullptr;
    TCommandList *alMain = nullptr;
    QMdiArea *FMdiArea = nullptr;
    QTabBar *tcWindows = nullptr;
    QLabel *FStatusPanels[5] = {};
    // A file loading in the background: its progress and the Cancel button.
    QProgressBar *FLoadProgress = nullptr;
    QToolButton *FLoadCancel = nullptr;
    std::function<void()> FLoadCancelled;
    QWidget *pnMsg = nullptr;
    TQNToolTipManager *TT = nullptr;
    QToolBar *tbStandart = nullptr;
    QToolBar *tbView = nullptr;
    QToolBar *tbEdit = nullptr;
    QToolBar *tbHTML = nullptr;
    QToolBar *tbService = nullptr;
    QToolBar *tbFastSearch = nullptr;
    QToolBar *tbBrowse = nullptr;
    QLineEdit *edFastSearch = nullptr;
    QAction *acFastSearchAnyLayout = nullptr;
    QMenu *popTab = nullptr;
    QMenu *popToolbar = nullptr;
    QMenu *FNewMenu = nullptr;
    QMenu *FHistoryMenu = nullptr;
    QMenu *FFavMenu = nullptr;
    QMenu *FProjectMenu = nullptr;
    QMenu *FProjectHistoryMenu = nullptr;
    QMenu *FWindowMenu = nullptr;
    QMenu *FHighlightMenu = nullptr;
    QMenu *FThemesMenu = nullptr;
    QMenu *FLanguageMenu = nullptr;
    QAction *FTemplatesAnchor = nullptr;
    QList<QDockWidget *> FPanels;
    QStringList FDamageReports;
    QPointer<QAction> FPendingShared;
    QTimer *FIdleUpdate = nullptr;
    bool FDestroying = false;
    bool FUpdatingTabs = false;
    bool FLayoutRestored = false;
    bool FEnding = false;
    bool FDeferredPending = false;
    bool FPainted = false;
    double FDeferredStartupMs = -1;
    Korvex::TSingleInstance *FInstance = nullptr;
    TRecoveryKeeper *FRecovery = nullptr;
    QString FRecoveryNotice;
    QString FSessionNotice;
    // This instance keeps the session (it started while no other instance ran).
    bool FSessionOwner = false;
};

// The one main window while it exists.
inline TfrmMain *frmMain = nullptr;
