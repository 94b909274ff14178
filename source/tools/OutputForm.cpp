/*
 * Hosts the console output: one or more pages, each a TQNVirtualOutputTree held in a stacked
 * widget and tied to its tab through the tab's data. Producers write through AddText, AddMatch and
 * the group calls. All of them go through OutputTree, which is the page last created or cleared,
 * or the current page once that one is gone, and which makes a page when there are none. The
 * pop-up menu and each page's key filter share one action list. updateActions recomputes its
 * enabled states from the current page. Activating a line parses it with an output pattern, opens
 * the file it names and moves the editor to its line and column.
 */
#include "tools/OutputForm.h"

#include "documents/DocumentHost.h"
#include "documents/uEditAppIntfs.h"
#include "encodings/Codepage.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/QNEditorHighlighting.h"
#include "platform/AtomicFile.h"
#include "platform/Tr.h"
#include "tools/OutputActions.h"
#include "tools/OutputPattern.h"
#include "tools/OutputTreeModel.h"
#include "tools/QNVirtualOutputTree.h"
#include "tools/ToolPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

// Builds the widgets through the captioned constructor, then adds the first page, which also
// becomes the output target.
TfrmOutput::TfrmOutput(QWidget *parent)
    : TfrmOutput(QStringLiteral("Console Output"), parent)
{
    // The first page is made with the window; its tab stays hidden until a second one.
    NewPage(windowTitle());
}

TfrmOutput::TfrmOutput(const QString &caption, QWidget *parent)
    : TfrmTool(parent)
    , FBaseCaption(caption)
{
    setObjectName(QStringLiteral("frmOutput"));
    build();
}

void TfrmOutput::build()
{
    // FBaseCaption stays untranslated and is translated here and again in retranslate, so a
    // language change or a reset page gets the base title back.
    setWindowTitle(tr(FBaseCaption.toUtf8().constData()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The activity display: a running producer and the button that stops it.
    pnAnim = new QWidget(this);
    pnAnim->setObjectName(QStringLiteral("pnAnim"));
    auto *anim = new QHBoxLayout(pnAnim);
    anim->setContentsMargins(4, 2, 4, 2);
    anFind = new QProgressBar(pnAnim);
    anFind->setObjectName(QStringLiteral("anFind"));
    anFind->setTextVisible(false);
    anFind->setMaximumHeight(12);
    bnAbort = new QToolButton(pnAnim);
    bnAbort->setObjectName(QStringLiteral("bnAbort"));
    bnAbort->setText(tr("Stop"));
    anim->addWidget(anFind, 1);
    anim->addWidget(bnAbort);
    pnAnim->hide();
    // The Stop button only emits AbortRequested; stopping the producer is left to whoever listens.
    connect(bnAbort, &QToolButton::clicked, this, &TfrmOutput::AbortRequested);
    layout->addWidget(pnAnim);

    FStack = new QStackedWidget(this);
    layout->addWidget(FStack, 1);
    tcPages = new QTabBar(this);
    tcPages->setObjectName(QStringLiteral("tcPages"));
    tcPages->setShape(QTabBar::RoundedSouth);
    tcPages->setDocumentMode(true);
    tcPages->setExpanding(false);
    layout->addWidget(tcPages);
    connect(tcPages, &QTabBar::currentChanged, this, &TfrmOutput::tabChanged);

    popOutput = new QMenu(this);
    popOutput->setObjectName(QStringLiteral("popOutput"));
    // Menu order follows the action table; a separator goes before Close, so Close and Close All
    // form their own group.
    FActions = CreateOutputActions(this);
    for (QAction *action : std::as_const(FActions)) {
        if (action->objectName() == QLatin1String("acOutputClose"))
            popOutput->addSeparator();
        popOutput->addAction(action);
    }
    connect(popOutput, &QMenu::aboutToShow, this, &TfrmOutput::updateActions);
    // View and Edit run the same jump and differ only in whether the editor or the list keeps the
    // focus.
    connect(Action(QStringLiteral("acOutputView")), &QAction::triggered, this, [this] { GotoSelected(false); });
    connect(Action(QStringLiteral("acOutputEdit")), &QAction::triggered, this, [this] { GotoSelected(true); });
    connect(Action(QStringLiteral("acOutputCopyLine")), &QAction::triggered, this, &TfrmOutput::CopyLine);
    connect(Action(QStringLiteral("acOutputCopyAll")), &QAction::triggered, this, &TfrmOutput::CopyAll);
    connect(Action(QStringLiteral("acOutputSave")), &QAction::triggered, this, &TfrmOutput::SaveToFile);
    connect(Action(QStringLiteral("acOutputClear")), &QAction::triggered, this, &TfrmOutput::ClearPage);
    connect(Action(QStringLiteral("acOutputClose")), &QAction::triggered, this, [this] { ClosePage(); });
    connect(Action(QStringLiteral("acOutputCloseAll")), &QAction::triggered, this, [this] { CloseAllPages(); });
}

QAction *TfrmOutput::Action(const QString &name) const
{
    for (QAction *action : FActions)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

TQNVirtualOutputTree *TfrmOutput::createTree()
{
    auto *tree = new TQNVirtualOutputTree(FStack);
    // The number is the tab count before this page's tab is added, so the first page is tvOutput0.
    tree->setObjectName(QStringLiteral("tvOutput%1").arg(tcPages->count()));
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, &TfrmOutput::showContextMenu);
    connect(tree, &TQNVirtualOutputTree::LineActivated, this, [this] { ViewSelected(); });
    // Each page gets its own filter object, owned by the form and sharing the one action list.
    tree->installEventFilter(new TOutputKeys(this, FActions, [this] { updateActions(); }));
    FStack->addWidget(tree);
    prepareTree(tree);
    return tree;
}

void TfrmOutput::prepareTree(TQNVirtualOutputTree *tree)
{
    tree->setIndentation(10);
}

int TfrmOutput::PageCount() const
{
    return tcPages->count();
}

TQNVirtualOutputTree *TfrmOutput::Tree(int page) const
{
    // An index out of range, including -1 from an empty tab bar, gives nullptr.
    return page >= 0 && page < tcPages->count() ? tcPages->tabData(page).value<TQNVirtualOutputTree *>() : nullptr;
}

QString TfrmOutput::PageCaption(int page) const
{
    return tcPages->tabText(page);
}

TQNVirtualOutputTree *TfrmOutput::CurrentTree() const
{
    // Read from the stack, which NewPage and tabChanged keep in step with the tab bar.
    return qobject_cast<TQNVirtualOutputTree *>(FStack->currentWidget());
}

TQNVirtualOutputTree *TfrmOutput::OutputTree() const
{
    // An empty form gets a page first, so writers always have a tree.
    if (PageCount() == 0)
        const_cast<TfrmOutput *>(this)->NewPage(windowTitle());
    // With no output target, for example after its page was closed, output goes to the current
    // page.
    return FOutputTree ? FOutputTree.data() : CurrentTree();
}

void TfrmOutput::ShowTree(TQNVirtualOutputTree *tree)
{
    FStack->setCurrentWidget(tree);
    tree->show();
}

void TfrmOutput::NewPage(const QString &caption)
{
    TQNVirtualOutputTree *tree = createTree();
    ShowTree(tree);
    FOutputTree = tree;
    // Blocked so that addTab and setCurrentIndex do not call tabChanged before the tab data is
    // set; the stack and title are already set directly.
    const QSignalBlocker block(tcPages);
    const int index = tcPages->addTab(caption);
    tcPages->setTabData(index, QVariant::fromValue(tree));
    tcPages->setCurrentIndex(index);
    setWindowTitle(caption);
    // The second page makes the tab bar visible.
    updateTabBar();
    // Restyles every page, the new one included.
    ApplyTheme();
}

void TfrmOutput::tabChanged(int index)
{
    if (TQNVirtualOutputTree *tree = Tree(index)) {
        ShowTree(tree);
        setWindowTitle(tcPages->tabText(index));
    }
}

void TfrmOutput::updateTabBar()
{
    tcPages->setVisible(tcPages->count() >= 2);
}

void TfrmOutput::SetPageCaption(const QString &caption)
{
    setWindowTitle(caption);
    if (tcPages->currentIndex() >= 0)
        tcPages->setTabText(tcPages->currentIndex(), caption);
}

void TfrmOutput::ClearPage()
{
    // With no page, clearing makes one instead.
    TQNVirtualOutputTree *tree = CurrentTree();
    if (!tree) {
        NewPage(windowTitle());
        return;
    }
    // Dropping the folder and pattern makes the next run's pattern and folder apply to the page's
    // lines; the page becomes the output target again.
    tree->Lines()->Clear();
    tree->SetFolder(QString());
    tree->SetOutputPattern(QString());
    tree->SetHasOutputPattern(false);
    FOutputTree = tree;
}

void TfrmOutput::ClosePage()
{
    // The last page is never removed. It is cleared, and its caption goes back to the translated
    // base caption.
    if (PageCount() < 2) {
        ClearPage();
        retranslate();
        SetPageCaption(windowTitle());
    } else {
        const int index = tcPages->currentIndex();
        TQNVirtualOutputTree *tree = Tree(index);
        tcPages->removeTab(index);
        // Dropped so that later output falls back to the current page instead of the deleted tree.
        if (tree == FOutputTree)
            FOutputTree = nullptr;
        delete tree;
        // Makes the stack and the title follow whichever tab is now current.
        tabChanged(tcPages->currentIndex());
    }
    updateTabBar();
}

void TfrmOutput::CloseAllPages()
{
    // Removes pages until one is left; the last call then clears that page and resets its caption.
    while (PageCount() > 1)
        ClosePage();
    ClosePage();
}

void TfrmOutput::retranslate()
{
    setWindowTitle(tr(FBaseCaption.toUtf8().constData()));
    RetranslateOutputActions(FActions);
}

void TfrmOutput::AddText(const QString &text)
{
    OutputTree()->Lines()->AddText(text);
}

void TfrmOutput::AddMatch(const QString &file, const QString &text, int length, int column, int line,
                          int textColumn)
{
    OutputTree()->Lines()->AddMatch(file, text, length, column, line, textColumn);
}

void TfrmOutput::BeginGroup(const QString &file, const QString &caption)
{
    OutputTree()->Lines()->BeginGroup(file, caption.isEmpty() ? file : caption);
}

void TfrmOutput::EndGroup()
{
    OutputTree()->Lines()->EndGroup();
}

void TfrmOutput::StartActivity()
{
    pnAnim->raise();
    pnAnim->show();
    anFind->setRange(0, 0); // a busy bar moves by itself
}

bool TfrmOutput::IsActive() const
{
    // The activity panel is shown only between StartActivity and EndOutput.
    return !pnAnim->isHidden();
}

void TfrmOutput::EndOutput()
{
    // A nonzero range stops the busy animation before the panel hides.
    anFind->setRange(0, 1);
    pnAnim->hide();
    FocusLastLine();
}

void TfrmOutput::FocusLastLine()
{
    TQNVirtualOutputTree *tree = OutputTree();
    const std::uint32_t last = tree->Lines()->LastLine();
    // An empty page has no last line, so the focus stays where it is.
    if (last == TQNVirtualOutputTree::NoLine)
        return;
    tree->SetFocusedLine(last);
    tree->setFocus();
}

void TfrmOutput::ViewSelected()
{
    GotoSelected(false);
}

void TfrmOutput::showContextMenu(const QPoint &pos)
{
    // Every page connects here, so the sender tells which tree asked; the position is in its
    // viewport's coordinates.
    auto *tree = qobject_cast<TQNVirtualOutputTree *>(sender());
    if (!tree)
        return;
    updateActions();
    popOutput->popup(tree->viewport()->mapToGlobal(pos));
}

void TfrmOutput::updateActions()
{
    TQNVirtualOutputTree *tree = CurrentTree();
    // Line commands need a focused line, and whole-page commands need any line. Close and Close
    // All are never disabled here.
    const bool focused = tree && tree->FocusedLine() != TQNVirtualOutputTree::NoLine;
    const bool hasLines = tree && !tree->Lines()->IsEmpty();
    for (const char *name : {"acOutputView", "acOutputEdit", "acOutputCopyLine"})
        Action(QLatin1String(name))->setEnabled(focused);
    for (const char *name : {"acOutputCopyAll", "acOutputSave", "acOutputClear"})
        Action(QLatin1String(name))->setEnabled(hasLines);
}

void TfrmOutput::CopyLine()
{
    TQNVirtualOutputTree *tree = CurrentTree();
    if (!tree || tree->FocusedLine() == TQNVirtualOutputTree::NoLine)
        return;
    QApplication::clipboard()->setText(tree->Lines()->DisplayText(tree->FocusedLine()));
}

void TfrmOutput::CopyAll()
{
    if (TQNVirtualOutputTree *tree = CurrentTree(); tree && !tree->Lines()->IsEmpty())
        QApplication::clipboard()->setText(QString::fromUtf8(tree->Lines()->AllTextUtf8()));
}

TfrmOutput *ConsoleOutput(bool showPanel)
{
    // Asks the tool panel to make the form if needed and returns the global frmOutput, so the
    // result depends on that panel having been registered.
    TToolPanel *panel = TToolPanel::Find(QStringLiteral("TfrmOutput"));
    if (panel) {
        panel->EnsureForm();
        if (showPanel)
            panel->show();
    }
    return frmOutput;
}

void TfrmOutput::ApplyTheme()
{
    // Without the file-type module there is no theme, and the pages keep their look.
    if (!FileTypeModule)
        return;
    const TQNSynEditTheme &theme = FileTypeModule->TH;
    const QFont font = ToQFont(theme.ToolFont);
    const QColor background = ToQColor(theme.ToolColor);
    const QColor foreground = ToQColor(theme.ToolFont.Color);
    // clNone becomes an invalid colour, which is passed on as it is.
    const QColor active = theme.ToolActiveLineColor == clNone ? QColor() : ToQColor(theme.ToolActiveLineColor);
    for (int page = 0; page < PageCount(); ++page) {
        TQNVirtualOutputTree *tree = Tree(page);
        tree->setFont(font);
        QPalette palette = tree->palette();
        // An invalid colour leaves the palette's own Base or Text.
        if (background.isValid())
            palette.setColor(QPalette::Base, background);
        if (foreground.isValid())
            palette.setColor(QPalette::Text, foreground);
        tree->setPalette(palette);
        tree->SetActiveLineColor(active);
    }
}

namespace {

QString currentOutputPattern()
{
    if (!FileTypeModule)
        return QString();
    // The pattern of the current file type, used by pages that kept none of their own.
    const TFileTypeItem *type = FileTypeModule->FT.Current();
    return type ? type->Output : QString();
}

void focusEditorOrList(bool focusEditor, QWidget *list)
{
    if (focusEditor && ActiveEditor && ActiveEditor->GetEditControl())
        ActiveEditor->GetEditControl()->setFocus();
    else
        list->setFocus();
}

} // namespace

QString TfrmOutput::ResolveFile(const QString &file, const QString &folder)
{
    // Empty and absolute paths pass through. A relative path resolves against the page's folder,
    // then the active editor's folder, then the home folder. Example: "../a.c" with the folder
    // "/p/q" gives "/p/a.c" after cleanPath.
    if (file.isEmpty() || QFileInfo(file).isAbsolute())
        return file;
    QString base = folder;
    if (base.isEmpty() && ActiveEditor && !ActiveEditor->GetFileName().isEmpty())
        base = QFileInfo(ActiveEditor->GetFileName()).absolutePath();
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir::cleanPath(QDir(base).absoluteFilePath(file));
}

void TfrmOutput::GotoSelected(bool focusEditor)
{
    TQNVirtualOutputTree *tree = CurrentTree();
    const std::uint32_t line = tree ? tree->FocusedLine() : TQNVirtualOutputTree::NoLine;
    if (line == TQNVirtualOutputTree::NoLine)
        return;
    // A page parses its lines with the pattern of the run that wrote them.
    const QString pattern = tree->HasOutputPattern() ? tree->OutputPattern() : currentOutputPattern();
    // The location's fields stay empty or default when the line does not match the pattern.
    const TOutputLocation location = TOutputPattern(pattern).Parse(tree->Lines()->DisplayText(line));
    // A line naming a file opens it and stops there if that fails; a line without a file still
    // moves the active editor, if there is one.
    if (!location.File.isEmpty()) {
        if (!EditorManager || !EditorManager->OpenFileAuto(ResolveFile(location.File, tree->Folder())))
            return;
    } else if (!ActiveEditor) {
        return;
    }
    if (ActiveEditor)
        ActiveEditor->GotoLocation({QString(), location.Line, location.Column, 0});
    focusEditorOrList(focusEditor, tree);
}

void TfrmOutput::SaveToFile()
{
    TQNVirtualOutputTree *tree = CurrentTree();
    if (!tree || tree->Lines()->IsEmpty())
        return;
    QString fileName;
    int codepage = Korvex::cpUtf8;
    if (OutputSaveDialog) {
        if (!OutputSaveDialog(this, fileName, codepage))
            return;
    } else {
        fileName = QFileDialog::getSaveFileName(this, QString(), QString(), Korvex::Tr("Text Files (*.txt)"));
        if (fileName.isEmpty())
            return;
    }
    // The dialog may return no code page or auto-select; both fall back to UTF-8.
    if (codepage == Korvex::cpNone || codepage == Korvex::cpAutoselect)
        codepage = Korvex::cpUtf8;
    const QByteArray utf8 = tree->Lines()->AllTextUtf8();
    // The lines are kept as UTF-8, so only another code page needs encoding.
    const QByteArray bytes = codepage == Korvex::cpUtf8 ? utf8 : Korvex::EncodeFromUtf8(utf8, codepage).bytes;
    const Korvex::WriteResult result = Korvex::WriteFileAtomic(fileName, bytes);
    // A failure is shown only when a document host exists to show it.
    if (!result && DocumentHost)
        DocumentHost->ShowNotification(
            Korvex::Tr("Cannot write file \"%1\": %2").arg(QDir::toNativeSeparators(fileName), result.error));
}
