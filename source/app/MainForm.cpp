/*
 * Builds the main window: the constructor creates, in a fixed order, the command module, the
 * document area with its tab bar, the status bar, the notification anchor, commands, menus,
 * toolbars and panels. It then runs the start-up step and, unless the instance is ending, sets up
 * an idle timer, an application-wide event filter and the option signal connections. Most document
 * services forward to the command module in FCom, or run a modal dialog and copy its result into
 * out-parameters only when it was accepted. The destructor sets FDestroying and cuts the document
 * area's signals, so tab and activation handlers stop touching the window.
 */
#include "app/MainForm.h"

#include "app/Actions.h"
#include "app/CommandModule.h"
#include "shell/DocumentOutput.h"
#include "filetypes/FileTypeModule.h"
#include "app/Icons.h"
#include "app/MainOptions.h"
#include "app/QNToolTipManager.h"
#include "app/ReopenWithDialog.h"
#include "encodings/EncodingCandidates.h"
#include "documents/uEditAppIntfs.h"
#include "platform/Tr.h"
#include "marks/MarksDialog.h"
#include "search/GotoDialog.h"
#include "settings/uOptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

namespace {
// Minimum widths in pixels of the five status panels, by index; only the last, the widest, also
// takes the bar's spare width (stretch 1 in createStatusBar).
constexpr int StatusWidths[5] = {100, 100, 150, 150, 500};
// How long the notification balloon stays, in milliseconds, given to the tooltip manager as its
// delay time.
constexpr int NotificationDelay = 3000;
} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Korvex"));
    setDockNestingEnabled(true);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    // The window is published as frmMain and as the document host before any create step; the
    // destructor clears both only while they still point here.
    frmMain = this;
    DocumentHost = this;
    SetUpIconTheme();
    setWindowIcon(KorvexIcon(QStringLiteral("korvex")));
    // The command module comes before the create steps; createDocumentOutput's callbacks and the
    // document services reach it through FCom.
    FCom = new TdmCom(this);
    createDocumentOutput();
    createProject();
    // createNotification parents its anchor to centralWidget(), which this step sets, so the
    // document area must be built first.
    createDocumentArea();
    createStatusBar();
    createNotification();
    createCommands();
    createMenus();
    createToolbars();
    createFastSearch();
    createPanels();
    createProjectPanel();
    createExplorerPanel();
    setAcceptDrops(true);
    resize(1024, 720);
    // The view mode is applied only after the menus exist, so the Window menu's visibility follows
    // it (ApplyInterfaceType skips a null FWindowMenu).
    ApplyInterfaceType();
    UpdateTabBarVisibility();
    // formCreate may mark this instance as ending; then the timer, the event filter and the option
    // connections are never set up.
    formCreate();
    if (FEnding)
        return;
    // A single-shot timer: each start fires UpdateCommands once, 50 ms later.
    FIdleUpdate = new QTimer(this);
    FIdleUpdate->setSingleShot(true);
    FIdleUpdate->setInterval(50);
    connect(FIdleUpdate, &QTimer::timeout, this, &TfrmMain::UpdateCommands);
    // From here on every event of the application passes eventFilter; the destructor removes the
    // filter again.
    qApp->installEventFilter(this);
    connectOptions();
    ApplyLargeIcons();
    UpdateCommands();
}

// Printing and export, with the command module's dialog favourites.
void TfrmMain::createDocumentOutput()
{
    // The window owns the output object as its parent; the three callbacks give it the dialog
    // parent and let FCom load and store a file dialog's favourites.
    auto *output = new TDocumentOutput(this);
    output->DialogParent = [this] { return static_cast<QWidget *>(this); };
    output->PrepareDialogFavorites = [this](TQNTextFileDialog *dialog) { FCom->PrepareDialogFavorites(dialog); };
    output->StoreDialogFavorites = [this](TQNTextFileDialog *dialog) { FCom->StoreDialogFavorites(dialog); };
}

// The settings with an effect reach the window and the documents through their signals.
void TfrmMain::connectOptions()
{
    using Korvex::TOptions;
    // Without a settings object nothing is connected, so option changes then have no live effect.
    if (!Korvex::Options)
        return;
    TOptions *options = Korvex::Options;
    connect(options, &TOptions::TopMostChanged, this, &TfrmMain::ApplyTopMost);
    connect(options, &TOptions::AlwaysShowTabsChanged, this, &TfrmMain::UpdateTabBarVisibility);
    // Word wrap and visible characters belong to each document: every open document reapplies the
    // options, then the commands are updated.
    auto applyToDocuments = [this] {
        if (EditorManager)
            EditorManager->ApplyOptionsToAll();
        UpdateCommands();
    };
    connect(options, &TOptions::WordWrapChanged, this, applyToDocuments);
    connect(options, &TOptions::ViewAllCharsChanged, this, applyToDocuments);
    connect(options, &TOptions::LargeIconsChanged, this, &TfrmMain::ApplyLargeIcons);
}

TfrmMain::~TfrmMain()
{
    // Set first, so tabSelected, tabCloseRequested and RemoveTab's reselection do nothing while
    // the child widgets are destroyed.
    FDestroying = true;
    // Document windows still open are torn down with the area; their activation
    // changes must not reach this half-destroyed window.
    if (FMdiArea)
        FMdiArea->disconnect(this);
    qApp->removeEventFilter(this);
    // Each global is cleared only if it still points at this window; any other value is left
    // alone.
    if (frmMain == this)
        frmMain = nullptr;
    if (DocumentHost == this)
        DocumentHost = nullptr;
}

QAction *TfrmMain::Command(const QString &name) const
{
    return alMain->Action(name);
}

void TfrmMain::UpdateCommands()
{
    alMain->UpdateAll();
}

void TfrmMain::createDocumentArea()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The document switcher: hidden until UpdateTabBarVisibility shows it, it never takes the
    // keyboard focus, and right-clicks go to showTabMenu.
    tcWindows = new QTabBar(central);
    tcWindows->setObjectName(QStringLiteral("tcWindows"));
    tcWindows->setMovable(true);
    tcWindows->setTabsClosable(true);
    tcWindows->setDocumentMode(true);
    tcWindows->setExpanding(false);
    tcWindows->setUsesScrollButtons(true);
    // Captions are never shortened; when tabs overflow, scroll buttons appear instead.
    tcWindows->setElideMode(Qt::ElideNone);
    tcWindows->setFocusPolicy(Qt::NoFocus);
    tcWindows->setContextMenuPolicy(Qt::CustomContextMenu);
    tcWindows->hide();
    connect(tcWindows, &QTabBar::currentChanged, this, &TfrmMain::tabSelected);
    connect(tcWindows, &QTabBar::tabCloseRequested, this, &TfrmMain::tabCloseRequested);
    connect(tcWindows, &QWidget::customContextMenuRequested, this, &TfrmMain::showTabMenu);
    // Reordering tabs changes the session's document order, so it is noted like opening or closing
    // a document.
    connect(tcWindows, &QTabBar::tabMoved, this, &TfrmMain::noteSessionChanged);
    layout->addWidget(tcWindows);

    FMdiArea = new QMdiArea(central);
    FMdiArea->setObjectName(QStringLiteral("DocumentArea"));
    FMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // History order makes closing the active window activate the one used before it rather than
    // the next one created.
    FMdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // Every change of the active document window updates the commands and marks the session as
    // changed.
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this] {
        UpdateCommands();
        noteSessionChanged();
    });
    layout->addWidget(FMdiArea, 1);
    setCentralWidget(central);
}

void TfrmMain::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // Panels 0 to 3 are centred at their minimum width; panel 4 is left-aligned and stretches over
    // the rest of the bar.
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(StatusWidths[i]);
        panel->setAlignment(i < 4 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        panel->setTextInteractionFlags(Qt::NoTextInteraction);
        if (i < 4)
            bar->addPermanentWidget(panel);
        else
            bar->addPermanentWidget(panel, 1);
        // The labels are kept by index for SetStatusText and StatusText.
        FStatusPanels[i] = panel;
    }
    // The code-page panel opens "Reopen With..." (see eventFilter).
    FStatusPanels[2]->setCursor(Qt::PointingHandCursor);
    FStatusPanels[2]->setToolTip(tr("Reopen the file in another code page"));
    // Progress bar and Cancel button sit in the bar's non-permanent area, hidden until
    // ShowLoadProgress gets a percent of 0 or more.
    FLoadProgress = new QProgressBar(bar);
    FLoadProgress->setObjectName(QStringLiteral("LoadProgress"));
    FLoadProgress->setRange(0, 100);
    FLoadProgress->setMaximumWidth(160);
    FLoadProgress->setFormat(tr("Loading %p%"));
    FLoadCancel = new QToolButton(bar);
    FLoadCancel->setObjectName(QStringLiteral("LoadCancel"));
    FLoadCancel->setText(tr("Cancel"));
    FLoadCancel->setAutoRaise(true);
    // The call may close the document, which hides these widgets again.
    connect(FLoadCancel, &QToolButton::clicked, this, [this] {
        // The callback is copied before the call: if it closes the document, ShowLoadProgress can
        // reset FLoadCancelled while the copy is still running.
        if (const std::function<void()> cancel = FLoadCancelled)
            cancel();
    });
    bar->addWidget(FLoadProgress);
    bar->addWidget(FLoadCancel);
    FLoadProgress->hide();
    FLoadCancel->hide();
}

void TfrmMain::createNotification()
{
    // A hidden anchor near the top right of the client area; the balloon hangs below it.
    pnMsg = new QWidget(centralWidget());
    pnMsg->setObjectName(QStringLiteral("pnMsg"));
    pnMsg->setFocusPolicy(Qt::NoFocus);
    pnMsg->hide();
    // The manager holds one item, index 0, bound to pnMsg; ShowNotification only puts new text
    // into it and shows it.
    TT = new TQNToolTipManager(this);
    TT->setObjectName(QStringLiteral("TT"));
    TT->SetDelayTime(NotificationDelay);
    TToolTipItem item;
    item.Control = pnMsg;
    item.Header = tr("Information");
    item.Icon = TIconType::itInformation;
    item.Align = TToolTipAlign::taRight;
    TT->AddItem(item);
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Keeps the 16 by 16 anchor 8 pixels from the top and 40 from the right: a client width of
    // 1000 puts it at x 960. While pnMsg is still null nothing moves.
    if (pnMsg && centralWidget())
        pnMsg->setGeometry(centralWidget()->width() - 40, 8, 16, 16);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Every document may refuse (its save question was cancelled), then the project.
    if (EditorManager && !EditorManager->CanCloseAll()) {
        event->ignore();
        return;
    }
    if (CurrentProject && !CurrentProject->CloseQuery()) {
        event->ignore();
        return;
    }
    // Only after both agreed does formDestroy run and the close go on; a refusal leaves every
    // document and the project open.
    formDestroy();
    event->accept();
}

// ---- status, notification ----------------------------------------------------

void TfrmMain::ShowNotification(const QString &text)
{
    // Item 0 is the one createNotification added; its text is replaced before it is shown.
    TT->Item(0).Text = text;
    TT->ShowItem(0);
}

void TfrmMain::SetStatusText(int panel, const QString &text)
{
    // Panel numbers outside 0..4 are ignored instead of indexing past the array.
    if (panel >= 0 && panel < 5)
        FStatusPanels[panel]->setText(text);
}

void TfrmMain::ShowLoadProgress(int percent, const std::function<void()> &onCancel)
{
    // A negative percent ends the display: both widgets hide and the cancel callback is dropped. A
    // percent of 0 or more shows the bar at that value, e.g. 40 as "Loading 40%", with onCancel
    // behind Cancel.
    FLoadCancelled = percent < 0 ? nullptr : onCancel;
    if (percent >= 0)
        FLoadProgress->setValue(percent);
    FLoadProgress->setVisible(percent >= 0);
    FLoadCancel->setVisible(percent >= 0);
}

QString TfrmMain::StatusText(int panel) const
{
    // Panels outside 0..4 give an empty string.
    return panel >= 0 && panel < 5 ? FStatusPanels[panel]->text() : QString();
}

void TfrmMain::SetApplicationTitle(const QString &title)
{
    // An empty title falls back to the program's name.
    FApplicationTitle = title.isEmpty() ? QStringLiteral("Korvex") : title;
    applyWindowTitle();
}

void TfrmMain::applyWindowTitle()
{
    // A maximised document window adds " - [its caption]" to this window's title by
    // itself: the title then names the program only, not the document twice.
    const QMdiSubWindow *sub = FMdiArea ? FMdiArea->activeSubWindow() : nullptr;
    const bool captionShownByChild =
        sub && sub->isMaximized() && FMdiArea->viewMode() == QMdiArea::SubWindowView;
    const QString title = captionShownByChild ? QStringLiteral("Korvex") : FApplicationTitle;
    // While the child's caption is appended, the title only has to start with the program's name,
    // so "Name - [a.txt]" is left alone; otherwise it must equal FApplicationTitle exactly, or it
    // is set.
    if (captionShownByChild ? !windowTitle().startsWith(title) : windowTitle() != title)
        setWindowTitle(title);
}

// ---- windows -----------------------------------------------------------------

void TfrmMain::RestoreMinimizedDocument()
{
    // Only the active document window is restored, and only when it is minimized.
    QMdiSubWindow *sub = FMdiArea->activeSubWindow();
    if (sub && sub->isMinimized())
        sub->showNormal();
}

void TfrmMain::BringProgramToFront()
{
    // Only the minimized bit is cleared, so a maximized state survives; after raising and
    // activating, the active editor's control gets the focus.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    if (ActiveEditor)
        if (QsciScintilla *control = ActiveEditor->GetEditControl())
            control->setFocus();
}

void TfrmMain::SetBrowseToolbarVisible(bool visible)
{
    tbBrowse->setVisible(visible);
}

bool TfrmMain::IsSingleDocumentInterface() const
{
    return Korvex::MainOptions::SingleDocumentInterface();
}

void TfrmMain::ApplyInterfaceType()
{
    const bool sdi = IsSingleDocumentInterface();
    // SDI: documents fill the area one at a time, switched by the tab bar only.
    FMdiArea->setViewMode(sdi ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    // In tabbed view the area's own tab bar is hidden, leaving tcWindows as the only switcher.
    if (sdi)
        for (QTabBar *bar : FMdiArea->findChildren<QTabBar *>(Qt::FindDirectChildrenOnly))
            bar->hide();
    // SDI hides the Window menu; before createMenus FWindowMenu is null and this is skipped.
    if (FWindowMenu)
        FWindowMenu->menuAction()->setVisible(!sdi);
    UpdateCommands();
}

void TfrmMain::ApplyTopMost()
{
    const bool on = Korvex::MainOptions::TopMost();
    // Nothing is done when the flag already matches; changing a window flag hides a visible
    // window, so it is shown again afterwards.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == on)
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        show();
}

void TfrmMain::ApplyLargeIcons()
{
    // Without an options object the icons stay small.
    const bool large = Korvex::Options && Korvex::Options->Customize.LargeIcons();
    // Normal is the small image list, large the 24-pixel one.
    const int size = large ? 24 : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    // Toolbars not created yet are null and skipped; tbFastSearch is not in the list, so its icon
    // size is not set here.
    for (QToolBar *bar : {tbStandart, tbView, tbEdit, tbHTML, tbService, tbBrowse})
        if (bar)
            bar->setIconSize(QSize(size, size));
}

void TfrmMain::AddPanel(QDockWidget *panel, Qt::DockWidgetArea area)
{
    // A null panel or one added before is ignored, so a second call does not dock it twice.
    if (!panel || FPanels.contains(panel))
        return;
    panel->setAllowedAreas(Qt::AllDockWidgetAreas);
    if (panel->parent() != this)
        panel->setParent(this);
    // A panel added after the layout was read takes its stored place and visibility now.
    if (!FLayoutRestored || !restoreDockWidget(panel))
        addDockWidget(area, panel);
    // Once the layout was read, the panel's stored visibility is applied as well, whether it was
    // restored or newly docked.
    if (FLayoutRestored)
        restorePanelVisibility(panel);
    FPanels << panel;
}

// ---- document services ---------------------------------------------------------

int TfrmMain::AllocateUntitledNumber()
{
    // Untitled numbers are handed out by FCom and go back to it through ReleaseUntitledNumber.
    return FCom->AllocateUntitledNumber();
}

void TfrmMain::ReleaseUntitledNumber(int number)
{
    FCom->ReleaseUntitledNumber(number);
}

void TfrmMain::SelectFileType(const QString &fileName)
{
    // File-type selection, theme and read mode are all handled by the command module's file-type
    // part.
    FCom->FileTypes()->SelectFileType(fileName);
}

void TfrmMain::ApplyTheme(QsciScintilla *control)
{
    FCom->FileTypes()->ApplyTheme(control);
}

void TfrmMain::ApplyReadMode(QsciScintilla *control, bool on)
{
    FCom->FileTypes()->ApplyReadMode(control, on);
}

bool TfrmMain::ExecuteSaveDialog(IEditor *editor, QString &fileName, TCodepage &codepage)
{
    return FCom->ExecuteSaveDialog(this, editor, fileName, codepage);
}

bool TfrmMain::ExecuteOpenDialog(QStringList &fileNames, TCodepage &codepage)
{
    return FCom->ExecuteOpenDialog(this, fileNames, codepage);
}

bool TfrmMain::ExecuteColorDialog(QColor &color)
{
    return FCom->ExecuteColorDialog(this, color);
}

bool TfrmMain::ExecuteAnyFileDialog(bool save, QString &fileName)
{
    // The name is cleared first, so the dialog starts with no file preset; the dialog's name
    // differs between saving and opening, and both offer the "Any files (*)" filter.
    fileName.clear();
    return FCom->ExecuteFileDialog(this, save, save ? QStringLiteral("dlgSaveAnyFile") : QStringLiteral("dlgOpenAnyFile"),
                                   Korvex::Tr("Any files (*)"), QString(), fileName);
}

bool TfrmMain::ExecuteGotoDialog(const TGotoRequest &request, TGotoKind &kind, qsizetype &value)
{
    // The dialog lives on the stack for the modal run; kind and value change only on OK and
    // otherwise keep what was passed in.
    TdlgGoto dialog(request, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    kind = dialog.Kind();
    value = dialog.Value();
    return true;
}

bool TfrmMain::ExecuteMarkDialog(const QString &caption, TMarkItem &values)
{
    // The dialog gets the history storage and the current values; values are overwritten only when
    // it is accepted.
    TdlgMarks dialog(caption, HistoryStorage(), this);
    dialog.SetValues(values);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.GetValues(values);
    return true;
}

bool TfrmMain::ExecuteReopenDialog(const QString &fileName, const QList<Korvex::TEncodingCandidate> &candidates,
                                   TCodepage currentCodepage, TCodepage &chosen)
{
    TdlgReopenWith dialog(this, fileName, candidates, currentCodepage);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = dialog.ChosenCodepage();
    // Accepting with code page 0 still returns false, with chosen set to 0.
    return chosen != 0;
}

bool TfrmMain::ExecuteEncodingDialog(const QByteArray &sample, TCodepage documentCodepage, TCodepage &source,
                                     TCodepage &target)
{
    // Forwarded to FCom with this window as the dialog's parent.
    return FCom->ExecuteEncodingDialog(this, sample, documentCodepage, source, target);
}
