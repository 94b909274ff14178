#include "app/MainForm.h"

#include "app/CommandModule.h"
#include "app/QNToolTipManager.h"
#include "documents/uEditAppIntfs.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

namespace {
constexpr int StatusWidths[5] = {100, 100, 150, 150, 500};
constexpr int NotificationDelay = 3000;
} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Korvex"));
    frmMain = this;
    FCom = new TdmCom(this);
    createDocumentArea();
    createStatusBar();
    createNotification();
    tbBrowse = new QToolBar(tr("Browse"), this);
    tbBrowse->setObjectName(QStringLiteral("tbBrowse"));
    addToolBar(Qt::BottomToolBarArea, tbBrowse);
    tbBrowse->hide();
    resize(1000, 700);
}

TfrmMain::~TfrmMain()
{
    FDestroying = true;
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::createDocumentArea()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tcWindows = new QTabBar(central);
    tcWindows->setObjectName(QStringLiteral("tcWindows"));
    tcWindows->setMovable(true);
    tcWindows->setTabsClosable(true);
    tcWindows->setDocumentMode(true);
    tcWindows->setExpanding(false);
    tcWindows->setUsesScrollButtons(true);
    tcWindows->setElideMode(Qt::ElideNone);
    tcWindows->setSelectionBehaviorOnRemove(QTabBar::SelectRightTab);
    tcWindows->hide();
    connect(tcWindows, &QTabBar::currentChanged, this, &TfrmMain::tabSelected);
    connect(tcWindows, &QTabBar::tabCloseRequested, this, &TfrmMain::tabCloseRequested);
    layout->addWidget(tcWindows);

    FMdiArea = new QMdiArea(central);
    FMdiArea->setObjectName(QStringLiteral("DocumentArea"));
    FMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(FMdiArea, 1);
    setCentralWidget(central);
}

void TfrmMain::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(StatusWidths[i]);
        panel->setAlignment(i < 4 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        if (i < 4)
            bar->addWidget(panel);
        else
            bar->addWidget(panel, 1);
        FStatusPanels[i] = panel;
    }
}

void TfrmMain::createNotification()
{
    // A hidden anchor near the top right of the client area; the balloon hangs below it.
    pnMsg = new QWidget(centralWidget());
    pnMsg->setObjectName(QStringLiteral("pnMsg"));
    pnMsg->setFocusPolicy(Qt::NoFocus);
    pnMsg->hide();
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
    if (pnMsg && centralWidget())
        pnMsg->setGeometry(centralWidget()->width() - 40, 8, 16, 16);
}

// ---- tabs -------------------------------------------------------------------

int TfrmMain::tabIndexOf(const IEditor *editor) const
{
    for (int i = 0; i < tcWindows->count(); ++i)
        if (editorOfTab(i) == editor)
            return i;
    return -1;
}

IEditor *TfrmMain::editorOfTab(int index) const
{
    return reinterpret_cast<IEditor *>(tcWindows->tabData(index).value<quintptr>());
}

void TfrmMain::AddTab(IEditor *editor)
{
    if (!editor || tabIndexOf(editor) >= 0)
        return;
    FUpdatingTabs = true;
    const int index = tcWindows->addTab(editor->GetTitle());
    tcWindows->setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(editor)));
    tcWindows->setCurrentIndex(index);
    FUpdatingTabs = false;
    UpdateTab(editor);
    updateTabBarVisibility();
}

void TfrmMain::UpdateTab(IEditor *editor)
{
    const int index = tabIndexOf(editor);
    if (index < 0)
        return;
    const QsciScintilla *control = editor->GetEditControl();
    const bool modified = control && control->isModified();
    const QString title = editor->GetTitle();
    QString caption = title;
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (modified)
        caption += QLatin1Char('*');
    tcWindows->setTabText(index, caption);
    tcWindows->setTabToolTip(index, editor->GetDisplayPath());
    // Modified tabs also read differently for colour-blind-safe scanning of many tabs.
    tcWindows->setTabTextColor(index, modified ? palette().color(QPalette::Highlight) : QColor());
}

void TfrmMain::RemoveTab(IEditor *editor)
{
    const int index = tabIndexOf(editor);
    if (index < 0)
        return;
    FUpdatingTabs = true;
    const bool wasCurrent = tcWindows->currentIndex() == index;
    tcWindows->removeTab(index);
    FUpdatingTabs = false;
    // The tab that moved into the removed one's place, or the one before when it was last.
    if (wasCurrent && !FDestroying && tcWindows->count() > 0) {
        const int next = qMin(index, tcWindows->count() - 1);
        if (tcWindows->currentIndex() != next)
            tcWindows->setCurrentIndex(next);
        else
            tabSelected(next);
    }
    updateTabBarVisibility();
}

void TfrmMain::SelectActiveTab()
{
    const int index = tabIndexOf(ActiveEditor.get());
    if (index < 0 || index == tcWindows->currentIndex())
        return;
    FUpdatingTabs = true;
    tcWindows->setCurrentIndex(index);
    FUpdatingTabs = false;
}

void TfrmMain::SetAlwaysShowTabs(bool on)
{
    FAlwaysShowTabs = on;
    updateTabBarVisibility();
}

void TfrmMain::updateTabBarVisibility()
{
    tcWindows->setVisible(FAlwaysShowTabs || tcWindows->count() > 1);
}

void TfrmMain::tabSelected(int index)
{
    if (FUpdatingTabs || FDestroying || index < 0)
        return;
    IEditor *editor = editorOfTab(index);
    if (editor && editor != ActiveEditor.get())
        editor->Activate();
    RestoreMinimizedDocument();
}

void TfrmMain::tabCloseRequested(int index)
{
    if (FDestroying)
        return;
    IEditor *editor = editorOfTab(index);
    if (!editor)
        return;
    // The document's closing removes the tab through RemoveTab.
    if (editor->AskSaveChanges())
        editor->Close();
}

// ---- status, notification ----------------------------------------------------

void TfrmMain::ShowNotification(const QString &text)
{
    TT->Item(0).Text = text;
    TT->ShowItem(0);
}

void TfrmMain::SetStatusText(int panel, const QString &text)
{
    if (panel >= 0 && panel < 5)
        FStatusPanels[panel]->setText(text);
}

QString TfrmMain::StatusText(int panel) const
{
    return panel >= 0 && panel < 5 ? FStatusPanels[panel]->text() : QString();
}

void TfrmMain::SetApplicationTitle(const QString &title)
{
    setWindowTitle(title.isEmpty() ? QStringLiteral("Korvex") : title);
}

// ---- windows -----------------------------------------------------------------

void TfrmMain::RestoreMinimizedDocument()
{
    QMdiSubWindow *sub = FMdiArea->activeSubWindow();
    if (sub && sub->isMinimized())
        sub->showNormal();
}

void TfrmMain::BringProgramToFront()
{
    if (isMinimized())
        showNormal();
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

void TfrmMain::SetSingleDocumentInterface(bool sdi)
{
    FSdi = sdi;
    FMdiArea->setViewMode(sdi ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    if (sdi)
        if (auto *bar = FMdiArea->findChild<QTabBar *>())
            bar->hide();
}
