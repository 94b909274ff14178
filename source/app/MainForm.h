#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QToolBar;
class IEditor;
class TdmCom;
class TQNToolTipManager;

// The program's frame: document area, tab bar, toolbars, panel docks, status bar and
// the notification balloon. It wires commands to the document interfaces and
// delegates; the work itself is done by the documents and the command module.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    TdmCom *Com() const { return FCom; }
    QMdiArea *DocumentArea() const { return FMdiArea; }
    QTabBar *Tabs() const { return tcWindows; }

    // Tab bar: one tab per document, bound to the document's address.
    void AddTab(IEditor *editor);
    void UpdateTab(IEditor *editor);
    void RemoveTab(IEditor *editor);
    void SelectActiveTab();
    // The tab bar shows when more than one tab exists or App.AlwaysShowTabs is on.
    void SetAlwaysShowTabs(bool on);
    bool AlwaysShowTabs() const { return FAlwaysShowTabs; }

    // Messages that ask nothing; the balloon hides itself after 3000 ms.
    void ShowNotification(const QString &text);
    TQNToolTipManager *ToolTips() const { return TT; }
    // Status-bar panels 0..4: position, character code, code page, language, file name.
    void SetStatusText(int panel, const QString &text);
    QString StatusText(int panel) const;
    void SetApplicationTitle(const QString &title);

    void RestoreMinimizedDocument();
    void BringProgramToFront();
    void SetBrowseToolbarVisible(bool visible);
    // In SDI mode documents fill the area one at a time and the Window menu is absent.
    void SetSingleDocumentInterface(bool sdi);
    bool IsSingleDocumentInterface() const { return FSdi; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createDocumentArea();
    void createStatusBar();
    void createNotification();
    void updateTabBarVisibility();
    int tabIndexOf(const IEditor *editor) const;
    IEditor *editorOfTab(int index) const;
    void tabSelected(int index);
    void tabCloseRequested(int index);

    TdmCom *FCom = nullptr;
    QMdiArea *FMdiArea = nullptr;
    QTabBar *tcWindows = nullptr;
    QLabel *FStatusPanels[5] = {};
    QWidget *pnMsg = nullptr;
    TQNToolTipManager *TT = nullptr;
    QToolBar *tbBrowse = nullptr;
    bool FAlwaysShowTabs = false;
    bool FSdi = false;
    bool FDestroying = false;
    bool FUpdatingTabs = false;
};

// The one main window while it exists.
inline TfrmMain *frmMain = nullptr;
