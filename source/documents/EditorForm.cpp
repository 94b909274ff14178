/*
 * Builds the window of one document: a stacked layout holding the text control SE and, once a
 * preview is asked for, the HTML viewer WB. The control's signals are forwarded to the owning
 * TEditor. Every handler checks Editor first, since the factory sets it only after the form is
 * constructed. Closing goes through closeEvent, which asks the editor about saving unless
 * CloseWithoutQuery is running, and then calls DoClose only once. Activation of the framing
 * sub-window becomes DoActivate and DoDeactivate, and the context menu is built from the main
 * window's commands on first use.
 */
#include "documents/EditorForm.h"

#include "documents/DocumentHost.h"
#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/HtmlPreview.h"
#include "documents/RecoveryKeeper.h"
#include "marks/MarkImages.h"

#include <QAction>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStackedLayout>

TfrmEditor::TfrmEditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmEditor"));
    FStack = new QStackedLayout(this);
    FStack->setContentsMargins(0, 0, 0, 0);
    SE = new TEditorControl(this);
    SE->setObjectName(QStringLiteral("SE"));
    FStack->addWidget(SE);
    // Focusing the form focuses the text control; ShowBrowser moves this proxy to the viewer and
    // back.
    setFocusProxy(SE);
    // A function-local static, so the mark pictures are made once, by the first window
    // constructed, and shared by all later ones.
    static const QList<QImage> markPictures = [] {
        QList<QImage> pictures;
        for (int type = 0; type < MarkTypeCount; ++type)
            pictures << Korvex::MarkTypeImage(TMarkType(type));
        return pictures;
    }();
    SE->DefineMarkPictures(markPictures);
    // The control counts lines from 0 and marks from 1, hence line + 1; clicks in other margins
    // are ignored.
    connect(SE, &QsciScintilla::marginClicked, this, [this](int margin, int line) {
        if (Editor && margin == TEditorControl::MarkMargin)
            Editor->MarkMarginClicked(line + 1);
    });

    connect(SE, &QsciScintilla::modificationChanged, this, [this] {
        if (Editor)
            Editor->RefreshCaption();
    });
    connect(SE, &TEditorControl::caretMoved, this, [this] {
        // Only the active document drives the status bar, so caret moves in a background window
        // change nothing there.
        if (Editor && ActiveEditor.get() == static_cast<IEditor *>(Editor))
            Editor->RefreshStatusBar();
    });
    // The recovery keeper hears of each insert or delete before the text changes, with its
    // position and length.
    connect(SE, &TEditorControl::textAboutToChange, this, [this](bool insert, qsizetype position, qsizetype length) {
        if (Editor && RecoveryKeeper)
            RecoveryKeeper->NoteEdit(Editor, insert, position, length);
    });
    // Any content change makes the spell check stale and lets the marks follow their lines.
    connect(SE, &TEditorControl::contentChanged, this, [this] {
        if (Editor) {
            Editor->SetSpellChecked(false);
            Editor->NoteTextChanged();
            Editor->SyncMarks();
        }
    });
    connect(SE, &TEditorControl::editRefused, this, [this] {
        if (Editor)
            Editor->ReportRefusedEdit();
    });
    connect(SE, &TEditorControl::filesDropped, this, [this](const QStringList &files) {
        if (Editor)
            Editor->DropFiles(files);
    });
    connect(SE, &TEditorControl::contextMenuAt, this, &TfrmEditor::showPopup);
    connect(SE, &TEditorControl::toggleCommentRequested, this, [this] {
        if (Editor)
            Editor->ToggleComment();
    });
    connect(SE, &TEditorControl::expandTemplateRequested, this, [this] {
        if (Editor)
            Editor->ExpandTemplateAtCaret();
    });
    connect(SE, &TEditorControl::linkKeysChanged, this, [this](bool held) {
        if (Editor)
            Editor->LinkKeysChanged(held);
    });
    connect(SE, &TEditorControl::mouseMovedOverText, this, [this](const QPoint &pos) {
        if (Editor)
            Editor->MouseOverText(pos);
    });
    // handled is written only when an editor exists; otherwise the sender's value stays.
    connect(SE, &TEditorControl::textClicked, this,
            [this](const QPoint &pos, Qt::KeyboardModifiers modifiers, bool *handled) {
                if (Editor)
                    *handled = Editor->ClickOnText(pos, modifiers);
            });
    // Toggling overwrite mode makes the host apply the read-mode state to the control again.
    connect(SE, &TEditorControl::overwriteModeToggled, this, [this] {
        if (DocumentHost)
            DocumentHost->ApplyReadMode(SE, Editor && Editor->GetReadMode());
    });
}

TfrmEditor::~TfrmEditor() = default;

// The viewer is made on the first successful call. If HtmlPreview fails, WB stays null and a later
// call tries again.
QWidget *TfrmEditor::Browser(QString *error)
{
    if (!WB) {
        IHtmlPreview *preview = Korvex::HtmlPreview(error);
        if (!preview)
            return nullptr;
        WB = preview->CreateView(this);
        WB->setObjectName(QStringLiteral("WB"));
        FStack->addWidget(WB);
    }
    return WB;
}

void TfrmEditor::BrowserLoad(const QUrl &url)
{
    // WB is set only after HtmlPreview has returned a preview once.
    if (WB)
        Korvex::HtmlPreview(nullptr)->Load(WB, url);
}

void TfrmEditor::BrowserBack()
{
    if (WB)
        Korvex::HtmlPreview(nullptr)->Back(WB);
}

void TfrmEditor::BrowserForward()
{
    if (WB)
        Korvex::HtmlPreview(nullptr)->Forward(WB);
}

// If the viewer cannot be made, show falls back to the text control.
void TfrmEditor::ShowBrowser(bool show)
{
    if (show && Browser()) {
        FStack->setCurrentWidget(WB);
        setFocusProxy(WB);
        WB->setFocus();
    } else {
        // Hiding the preview brings back the text control and its focus proxy.
        FStack->setCurrentWidget(SE);
        setFocusProxy(SE);
    static const QList<QImage> markPictures = [] {
        QList<QImage> pictures;
        for (int type = 0; type < MarkTypeCount; ++type)
            pictures << Korvex::MarkTypeImage(TMarkType(type));
        return pictures;
    }();
    SE->DefineMarkPictures(markPictures);
    connect(SE, &QsciScintilla::marginClicked, this, [this](int margin, int line) {
        if (Editor && margin == TEditorControl::MarkMargin)
            Editor->MarkMarginClicked(line + 1);
    });
        SE->setFocus();
    }
}

QMdiSubWindow *TfrmEditor::SubWindow() const { return qobject_cast<QMdiSubWindow *>(parentWidget()); }

// FSkipQuery is true only during the close call, so a closeEvent run inside it skips
// AskSaveChanges. A framed window closes its sub-window; a lone window closes itself.
void TfrmEditor::CloseWithoutQuery()
{
    FSkipQuery = true;
    if (QMdiSubWindow *sub = SubWindow())
        sub->close();
    else
        close();
    FSkipQuery = false;
}

// FClosed makes later close events accept without asking again and without calling DoClose a
// second time.
void TfrmEditor::closeEvent(QCloseEvent *event)
{
    if (FClosed) {
        event->accept();
        return;
    }
    // A refused save question ignores the event, and the window stays open.
    if (!FSkipQuery && Editor && !Editor->AskSaveChanges()) {
        event->ignore();
        return;
    }
    FClosed = true;
    event->accept();
    if (Editor)
        Editor->DoClose();
}

// The sub-window is deleted when it closes. Only changes of its WindowActive flag are passed on,
// and none once the document has closed.
void TfrmEditor::AttachSubWindow(QMdiSubWindow *sub)
{
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(windowIcon());
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
                if (!Editor || FClosed)
                    return;
                const bool was = oldState & Qt::WindowActive, is = newState & Qt::WindowActive;
                if (is && !was)
                    Editor->DoActivate();
                else if (was && !is)
                    Editor->DoDeactivate();
            });
}

// Groups are joined with separators only between non-empty groups, and a group with none of its
// commands present is skipped. Example: "acCalcMenu" ends in "Menu", so the submenu named "mi" +
// "CalcMenu" is looked up.
void TfrmEditor::buildPopup()
{
    // The entries are the main window's own commands; those not present in this
    // build are left out. A caption-only command ("...Menu") stands for its
    // submenu, which the main window names "mi" and the rest of the name.
    popEditor = new QMenu(this);
    popEditor->setObjectName(QStringLiteral("popEditor"));
    const QStringList groups[] = {
        {QStringLiteral("acEditUndo"), QStringLiteral("acEditRedo")},
        {QStringLiteral("acEditCut"), QStringLiteral("acEditCopy"), QStringLiteral("acEditPaste")},
        {QStringLiteral("acSearcFirst"), QStringLiteral("acSearchReplace"), QStringLiteral("acSearchGoto")},
        {QStringLiteral("acCalcMenu")},
        {QStringLiteral("acServiceOpenFile")},
    };
    QWidget *main = window();
    for (const QStringList &group : groups) {
        QList<QAction *> found;
        for (const QString &name : group) {
            if (name.endsWith(QLatin1String("Menu"))) {
                if (auto *menu = main->findChild<QMenu *>(QStringLiteral("mi") + name.mid(2)))
                    found << menu->menuAction();
            } else if (auto *action = main->findChild<QAction *>(name)) {
                found << action;
            }
        }
        if (found.isEmpty())
            continue;
        if (!popEditor->isEmpty())
            popEditor->addSeparator();
        popEditor->addActions(found);
    }
}

// A spell-check menu at the click takes precedence. The popup is built on first use and never
// shown while it is empty.
void TfrmEditor::showPopup(const QPoint &globalPos)
{
    if (Editor && Editor->ShowSpellMenu(globalPos))
        return;
    if (!popEditor)
        buildPopup();
    if (!popEditor->isEmpty())
        popEditor->popup(globalPos);
}
