#include "documents/Editor.h"

#include "documents/BackgroundLoad.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentOptions.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/EditorForm.h"
#include "documents/FileIcon.h"
#include "documents/FileWatch.h"
#include "documents/LinkPainter.h"
#include "documents/PromptService.h"
#include "documents/RecoveryKeeper.h"
#include "encodings/Codepage.h"
#include "encodings/CodepageList.h"
#include "encodings/TextFile.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/QNEditorHighlighting.h"
#include "filetypes/QNHighlighter.h"
#include "marks/HistoryLists.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/SystemCodepage.h"
#include "platform/Tr.h"
#include "settings/uOptions.h"
#include "tools/ParameterMacros.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QStyle>
#include <QTimer>
#include <QUrl>

namespace {

// Above this size a file loads in the background behind a preview of its start:
// reading and decoding it at once would freeze the window for seconds.
qsizetype BackgroundLoadThreshold = TEditor::LargeFileThreshold;
qsizetype PreviewBytes = 4 * 1024 * 1024;

int scintillaEolMode(TLineBreak lineBreak)
{
    switch (lineBreak) {
    case TLineBreak::lbLF:
        return QsciScintillaBase::SC_EOL_LF;
    case TLineBreak::lbCR:
        return QsciScintillaBase::SC_EOL_CR;
    case TLineBreak::lbCRLF:
        break;
    }
    return QsciScintillaBase::SC_EOL_CRLF;
}

bool managerLocked() { return EditorManager && EditorManager->IsLocked(); }

} // namespace

QByteArray TEditor::LineBreakBytes() const
{
    switch (FLineBreak) {
    case TLineBreak::lbLF: return QByteArrayLiteral("\n");
    case TLineBreak::lbCR: return QByteArrayLiteral("\r");
    case TLineBreak::lbCRLF: break;
    }
    return QByteArrayLiteral("\r\n");
}

TEditor::TEditor(TfrmEditor *form)
    : Form(form)
{
    Q_ASSERT_X(form, "source/EditorForm", "a document needs its window");
    form->Marks.OnMoveToMark = [this](const TMarkItem &item) {
        if (TEditorControl *se = control()) {
            se->setUpdatesEnabled(false);
            applyPlace(item);
            se->setUpdatesEnabled(true);
        }
    };
    setUpLinkPainter();
}

TEditor::~TEditor()
{
    if (Form)
        Form->Marks.OnMoveToMark = nullptr;
    // The painter asks this document how links look: it goes first.
    delete FLinkPainter;
    deletePreviewFile();
}

TEditorControl *TEditor::control() const { return Form ? Form->SE : nullptr; }

QsciScintilla *TEditor::GetEditControl() const { return control(); }

TfrmEditor *TEditor::GetForm() const { return Form; }

void TEditor::SetBackgroundLoadLimits(qsizetype threshold, qsizetype previewBytes)
{
    BackgroundLoadThreshold = threshold;
    PreviewBytes = previewBytes;
}

bool TEditor::IsModified() const { return FDiffersFromFile || (control() && control()->isModified()); }

void TEditor::setDiffersFromFile(bool differs)
{
    if (FDiffersFromFile == differs)
        return;
    FDiffersFromFile = differs;
    RefreshCaption();
}

bool TEditor::IsFavorite() const
{
    return HistoryLists && !FFileName.isEmpty() && HistoryLists->Find(THistoryLists::hlFavorites, FFileName);
}

QString TEditor::GetTitle() const
{
    if (!FFileName.isEmpty())
        return QFileInfo(FFileName).fileName();
    if (FUntitledNumber < 0 && DocumentHost)
        FUntitledNumber = DocumentHost->AllocateUntitledNumber();
    return Korvex::Tr("noname") + QString::number(FUntitledNumber);
}

int TEditor::GetImageIndex() const
{
    // The system image list has no counterpart here; the window carries the
    // file's icon itself and the tab bar takes it from there.
    return 0;
}

QString TEditor::GetDisplayPath() const { return FFileName.isEmpty() ? GetTitle() : FFileName; }

TMarks *TEditor::GetMarks() const { return Form ? &Form->Marks : nullptr; }


void TEditor::releaseUntitledNumber()
{
    if (FUntitledNumber >= 0 && DocumentHost)
        DocumentHost->ReleaseUntitledNumber(FUntitledNumber);
    FUntitledNumber = -1;
}

void TEditor::SetFileName(const QString &fileName)
{
    const bool changed = fileName != FFileName;
    if (changed) {
        if (CurrentProject) {
            QStringList &files = CurrentProject->GetFiles();
            const int i = files.indexOf(FFileName.isEmpty() ? GetTitle() : FFileName);
            if (i >= 0 && !fileName.isEmpty())
                files[i] = fileName;
        }
        FFileName = fileName;
        FOnDisk = fileName.isEmpty() ? std::nullopt : std::optional(Korvex::TFileIdentity::Of(fileName));
        if (!fileName.isEmpty()) {
            FTypeHint.clear();
            releaseUntitledNumber();
        }
        if (Form && Form->FileWatch)
            Form->FileWatch->SetFileName(fileName);
    }
    // Before the tab's refresh: the tab takes the window's icon.
    refreshIcon();
    if (changed && DocumentHost)
        DocumentHost->UpdateTab(this);
    UpdateStatus();
}

void TEditor::refreshIcon()
{
    if (!Form)
        return;
    QWidget *main = DocumentHost && DocumentHost->DocumentArea() ? DocumentHost->DocumentArea()->window() : nullptr;
    const QIcon icon = DocumentIcon(FFileName, main ? main->windowIcon() : QApplication::windowIcon());
    Form->setWindowIcon(icon);
    if (QMdiSubWindow *sub = Form->SubWindow())
        sub->setWindowIcon(icon);
}

void TEditor::SetTypeHint(const QString &typeHint)
{
    FTypeHint = typeHint;
    if (!typeHint.isEmpty())
        SetFileName(QString());
}

TQNHighlighter *TEditor::GetHighlighter() const { return control() ? EditorHighlighter(control()) : nullptr; }

void TEditor::SetHighlighter(TQNHighlighter *highlighter)
{
    // A huge text stays unstyled: styling it would double its memory.
    if (control() && !control()->IsLargeFile())
        SetEditorHighlighter(control(), highlighter);
    RefreshStatusBar();
    RefreshSpelling();
}

void TEditor::setLineBreakStyle(TLineBreak lineBreak)
{
    FLineBreak = lineBreak;
    if (control())
        control()->SetEolStyle(scintillaEolMode(lineBreak));
}

void TEditor::SetLineBreak(TLineBreak lineBreak)
{
    // The user's command: from now on new lines get this style, and every break
    // already in the text takes it too, as one step that undo can take back.
    if (!control() || !CanEdit())
        return;
    setLineBreakStyle(lineBreak);
    control()->ConvertLineBreaks(scintillaEolMode(lineBreak));
    FMixedBreaks = false;
    UpdateStatus();
}

void TEditor::NoteTextChanged()
{
    if (FBreaksCheckPending || !Form)
        return;
    FBreaksCheckPending = true;
    QTimer::singleShot(300, Form, [weak = weak_from_this()] {
        if (const std::shared_ptr<TEditor> self = weak.lock()) {
            self->FBreaksCheckPending = false;
            self->refreshMixedLineBreaks();
        }
    });
}

void TEditor::refreshMixedLineBreaks()
{
    if (!control())
        return;
    const bool mixed = control()->CountLineBreaks().Mixed();
    if (mixed == FMixedBreaks)
        return;
    FMixedBreaks = mixed;
    RefreshStatusBar();
}

void TEditor::SetCodepage(TCodepage codepage)
{
    FCodepage = codepage;
    RefreshStatusBar();
}

bool TEditor::CanEdit() const { return FViewMode == TViewMode::vmEditor && !FReadMode && !FLoad; }

void TEditor::SetReadMode(bool readMode)
{
    FReadMode = readMode;
    if (control()) {
        control()->SetReadMode(readMode);
        // The preview of a file still loading stays read-only whatever the mode.
        if (FLoad)
            control()->setReadOnly(true);
        if (DocumentHost)
            DocumentHost->ApplyReadMode(control(), readMode);
        else if (readMode)
            control()->setCaretLineVisible(false);
    }
}

// ---- activation, caption and status bar

namespace {

// A new normal document window covers most of the area, each one a title bar
// lower and to the right of the previous one, as cascading places them.
void placeNewSubWindow(QMdiSubWindow *sub)
{
    QMdiArea *area = sub->mdiArea();
    if (!area)
        return;
    const QSize room = area->viewport()->size();
    if (room.width() < 100 || room.height() < 100)
        return;
    const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    int others = 0;
    for (QMdiSubWindow *w : area->subWindowList())
        if (w != sub && w->isVisible() && !w->isMinimized())
            ++others;
    const QSize size(room.width() * 4 / 5, room.height() * 4 / 5);
    const int steps = qMax(1, qMin(room.width() - size.width(), room.height() - size.height()) / qMax(1, step));
    const int offset = (others % steps) * step;
    sub->setGeometry(QRect(QPoint(offset, offset), size.expandedTo(sub->minimumSizeHint())));
}

} // namespace

void TEditor::Activate()
{
    if (!Form)
        return;
    if (QMdiSubWindow *sub = Form->SubWindow()) {
        if (!sub->isVisible()) {
            const bool first = EditorManager && EditorManager->GetCount() == 0;
            const Qt::WindowState state = first ? Korvex::DocumentOptions::FirstWindowState() : Qt::WindowNoState;
            // A stored minimised state is not taken: the document being opened has to be seen.
            if (state == Qt::WindowMaximized) {
                sub->showMaximized();
            } else {
                placeNewSubWindow(sub);
                sub->show();
            }
        }
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    // The area does not activate while it is hidden (start-up, tests): the
    // document still has to become the active one.
    if (!FActive || ActiveEditor.get() != static_cast<IEditor *>(this))
        DoActivate();
}

void TEditor::DoActivate()
{
    FActive = true;
    SetActiveDocument(shared_from_this());
    if (DocumentHost)
        DocumentHost->SelectFileType(FTypeHint.isEmpty() ? FFileName : FTypeHint);
    SetViewMode(FViewMode);
    UpdateStatus();
    if (DocumentHost)
        DocumentHost->SelectActiveTab();
    RefreshSpelling();
}

void TEditor::DoDeactivate()
{
    FActive = false;
    RefreshSpelling();
    if (DocumentHost)
        DocumentHost->SetApplicationTitle(QStringLiteral("Korvex"));
}

void TEditor::UpdateStatus()
{
    RefreshCaption();
    RefreshStatusBar();
}

void TEditor::RefreshCaption()
{
    if (managerLocked() || !Form)
        return;
    QString caption = GetTitle();
    if (CurrentProject && CurrentProject->HasProject() && !FFileName.isEmpty()
        && CurrentProject->ContainsFile(FFileName))
        caption = CurrentProject->GetProjectName() + QStringLiteral("::") + caption;
    if (IsModified())
        caption += QLatin1Char('*');
    Form->setWindowTitle(caption);
    if (QMdiSubWindow *sub = Form->SubWindow())
        sub->setWindowTitle(caption);
    if (!DocumentHost)
        return;
    if (ActiveEditor.get() == static_cast<IEditor *>(this))
        DocumentHost->SetApplicationTitle(QStringLiteral("%1 - %2").arg(caption, QStringLiteral("Korvex")));
    DocumentHost->UpdateTab(this);
}

void TEditor::RefreshStatusBar()
{
    if (managerLocked() || !DocumentHost || !control() || ActiveEditor.get() != static_cast<IEditor *>(this))
        return;
    TEditorControl *se = control();
    DocumentHost->SetStatusText(0, QStringLiteral("%1 : %2").arg(se->CaretLine()).arg(se->CaretColumn()));
    uint code = se->CharCodeAtCaret();
    if (code && Korvex::IsSingleByteCodepage(FCodepage)) {
        // An 8-bit code page shows the character's byte in that page.
        const QByteArray byte = Korvex::EncodeFromUtf8(se->Utf8CharAtCaret(), FCodepage).bytes;
        code = byte.isEmpty() ? 0 : uchar(byte.at(0));
    }
    DocumentHost->SetStatusText(1, QString::asprintf("$%.2X (%.3u)", code, code));
    QString format = Korvex::Tr(Korvex::CodepageList().NameOf(FCodepage));
    if (FMixedBreaks) {
        // Named by the style new lines get.
        const QString style = FLineBreak == TLineBreak::lbCRLF ? QStringLiteral("CR LF")
            : FLineBreak == TLineBreak::lbLF                   ? QStringLiteral("LF")
                                                               : QStringLiteral("CR");
        const QString mixed = Korvex::Tr("Mixed (%1)").arg(style);
        format = format.isEmpty() ? mixed : format + QStringLiteral(", ") + mixed;
    }
    DocumentHost->SetStatusText(2, format);
    if (se->IsLargeFile())
        DocumentHost->SetStatusText(3, Korvex::Tr("Large file mode"));
    else if (const TQNHighlighter *highlighter = GetHighlighter())
        DocumentHost->SetStatusText(3, Korvex::Tr(highlighter->LanguageName));
    else
        DocumentHost->SetStatusText(3, QString());
    DocumentHost->SetStatusText(4, QDir::toNativeSeparators(FFileName));
    refreshLoadProgress();
}

void TEditor::refreshLoadProgress()
{
    if (managerLocked() || !DocumentHost || ActiveEditor.get() != static_cast<IEditor *>(this))
        return;
    if (!FLoad) {
        DocumentHost->ShowLoadProgress(-1, {});
        return;
    }
    const std::weak_ptr<TEditor> weak = weak_from_this();
    // Cancel closes the document: the preview is only the file's start, and a
    // part that looks like the whole file invites searching or copying it as if
    // it were; the user who wanted the start can open it again and scroll there.
    DocumentHost->ShowLoadProgress(FLoad->Percent(), [weak] {
        if (const std::shared_ptr<TEditor> self = weak.lock())
            self->Close();
    });
}

// ---- view mode and HTML preview

void TEditor::deletePreviewFile()
{
    if (!FPreviewFile.isEmpty())
        QFile::remove(FPreviewFile);
    FPreviewFile.clear();
}

bool TEditor::writePreviewFile()
{
    deletePreviewFile();
    const QString folder = FFileName.isEmpty() ? QDir::tempPath() : QFileInfo(FFileName).absolutePath();
    const QString name = QStringLiteral("korvx%1.html")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmsszzz")));
    const QString path = QDir(folder).filePath(name);
    // The control holds UTF-8 whatever the document's code page; the mark makes
    // the viewer read it so, even against a charset the page itself declares.
    const Korvex::WriteResult written =
        Korvex::WriteFileAtomic(path, QByteArray("\xEF\xBB\xBF") + control()->Utf8View().toByteArray());
    if (!written.ok) {
        if (DocumentHost)
            DocumentHost->ShowNotification(written.error);
        return false;
    }
    FPreviewFile = path;
    return true;
}

void TEditor::SetViewMode(TViewMode mode)
{
    QString error;
    if (mode == TViewMode::vmBrowser && Form && !Form->Browser(&error)) {
        // Without a viewer the document stays in the editor.
        if (DocumentHost)
            DocumentHost->ShowNotification(error);
        return;
    }
    FViewMode = mode;
    if (!Form)
        return;
    if (mode == TViewMode::vmBrowser) {
        if (writePreviewFile())
            Form->BrowserLoad(QUrl::fromLocalFile(FPreviewFile));
        Form->ShowBrowser(true);
    } else {
        Form->ShowBrowser(false);
        deletePreviewFile();
    }
    if (DocumentHost && ActiveEditor.get() == static_cast<IEditor *>(this))
        DocumentHost->SetBrowseToolbarVisible(mode == TViewMode::vmBrowser);
}

void TEditor::BrowseBack()
{
    if (Form)
        Form->BrowserBack();
}

void TEditor::BrowseForward()
{
    if (Form)
        Form->BrowserForward();
}

void TEditor::BrowseHome()
{
    if (Form && !FPreviewFile.isEmpty())
        Form->BrowserLoad(QUrl::fromLocalFile(FPreviewFile));
}

// ---- options, new document, loading

void TEditor::ApplyOptions()
{
    if (!control())
        return;
    control()->SetWordWrap(Korvex::DocumentOptions::WordWrap());
    control()->SetShowWhitespace(Korvex::DocumentOptions::ViewAllChars());
    applyFileWatch();
    RefreshSpelling();
}

void TEditor::applyFileWatch()
{
    if (!Form)
        return;
    const bool wanted = Korvex::DocumentOptions::FileNotifyType() != Korvex::TFileChangedAction::fcaDisabled;
    if (!wanted) {
        delete Form->FileWatch;
        Form->FileWatch = nullptr;
        return;
    }
    if (Form->FileWatch)
        return;
    const std::weak_ptr<TEditor> weak = weak_from_this();
    auto *watch = new Korvex::TFileWatch(
        [weak]() -> std::optional<Korvex::TFileIdentity> {
            const std::shared_ptr<TEditor> self = weak.lock();
            return self ? self->FOnDisk : std::nullopt;
        },
        Form);
    watch->OnChange = [weak](Korvex::TFileWatch *, bool deleted) {
        if (const std::shared_ptr<TEditor> self = weak.lock())
            self->FileChangedOutside(deleted);
    };
    // One question at a time: a report waits while another question is open.
    watch->MayReport = [] { return !Korvex::TPromptService::IsAsking() && !QApplication::activeModalWidget(); };
    Form->FileWatch = watch;
    watch->SetFileName(FFileName);
}

void TEditor::ApplyFileType()
{
    // Applies the file type already selected; selecting here would start over.
    if (FileTypeModule && control() && !control()->IsLargeFile())
        FileTypeModule->ApplyCurrentFileType(control());
    loadTemplateLibrary();
    RefreshStatusBar();
}

void TEditor::NewDocument()
{
    if (!AskSaveChanges())
        return;
    stopLoading();
    SetReadMode(false);
    FFileName.clear();
    FOnDisk.reset();
    if (Form && Form->FileWatch)
        Form->FileWatch->SetFileName(QString());
    FTypeHint.clear();
    FBom = false;
    FDecrypted = false;
    setDiffersFromFile(false);
    SetCodepage(Korvex::SystemAnsiCodepage());
    if (control())
        control()->LoadUtf8(QByteArray(), false);
    FMixedBreaks = false;
    setLineBreakStyle(static_cast<TLineBreak>(Korvex::lbDefault));
    SetViewMode(TViewMode::vmEditor);
    refreshIcon();
    UpdateStatus();
}

bool TEditor::OpenFile(const QString &fileName, TCodepage codepage, bool asTemplate)
{
    if (fileName.isEmpty() || !control())
        return false;
    stopLoading();
    // Taken before reading: a write that races the read shows as a change later.
    const Korvex::TFileIdentity read = Korvex::TFileIdentity::Of(fileName);
    if (!asTemplate && QFileInfo(fileName).size() > BackgroundLoadThreshold)
        return openInBackground(fileName, codepage, read);
    Korvex::TLoadedText loaded = Korvex::LoadTextFile(fileName, codepage);
    if (!loaded.ok) {
        if (DocumentHost)
            DocumentHost->ShowNotification(loaded.error);
        return false;
    }
    const bool large = loaded.text.size() > LargeFileThreshold;
    // A template's macros take this new document's values (untitled: no file name).
    if (asTemplate && loaded.text.contains("<@")) {
        TMacroContext context;
        context.HasDocument = true;
        context.Line = context.Column = 1;
        loaded.text = ExpandMacros(QString::fromUtf8(loaded.text), context).toUtf8();
    }
    control()->LoadUtf8(loaded.text, large);
    loaded.text = QByteArray(); // the control holds its own copy
    FBom = loaded.hadUtf8Bom;
    FDecrypted = false;
    FMixedBreaks = loaded.mixedBreaks;
    setDiffersFromFile(false);
    setLineBreakStyle(static_cast<TLineBreak>(loaded.lineBreak));
    SetCodepage(loaded.codepage);
    if (asTemplate)
        SetTypeHint(QFileInfo(fileName).fileName());
    else {
        SetFileName(QFileInfo(fileName).absoluteFilePath());
        FOnDisk = read;
    }
    RestorePosition();
    UpdateStatus();
    return true;
}

bool TEditor::openInBackground(const QString &fileName, TCodepage codepage, const Korvex::TFileIdentity &read)
{
    Korvex::TLoadedText preview = Korvex::LoadPreviewText(fileName, codepage, PreviewBytes);
    if (!preview.ok) {
        if (DocumentHost)
            DocumentHost->ShowNotification(Korvex::Tr("Cannot open file \"%1\": %2").arg(fileName, preview.error));
        return false;
    }
    control()->LoadUtf8(preview.text, true);
    preview.text = QByteArray();
    FBom = preview.hadUtf8Bom;
    FMixedBreaks = preview.mixedBreaks;
    setDiffersFromFile(false);
    setLineBreakStyle(static_cast<TLineBreak>(preview.lineBreak));
    SetCodepage(preview.codepage);
    SetFileName(QFileInfo(fileName).absoluteFilePath());
    FOnDisk = read;
    startLoad(new TBackgroundLoad(control(), fileName, codepage, Form));
    return true;
}

void TEditor::startLoad(TBackgroundLoad *load)
{
    FLoad = load;
    control()->setReadOnly(true);
    const std::weak_ptr<TEditor> weak = weak_from_this();
    load->OnProgress = [weak](int) {
        if (const std::shared_ptr<TEditor> self = weak.lock())
            self->refreshLoadProgress();
    };
    load->OnFinished = [weak](const Korvex::TLoadedText &facts) {
        if (const std::shared_ptr<TEditor> self = weak.lock())
            self->loadFinished(facts);
    };
    load->Start();
    UpdateStatus();
}

void TEditor::loadFinished(const Korvex::TLoadedText &facts)
{
    if (FLoad)
        FLoad->deleteLater();
    FLoad = nullptr;
    TEditorControl *se = control();
    if (!se)
        return;
    if (!facts.ok) {
        if (DocumentHost)
            DocumentHost->ShowNotification(Korvex::Tr("Cannot open file \"%1\": %2").arg(FFileName, facts.error));
        Close();
        return;
    }
    // The whole file's decision may differ from the preview's (detection saw only the start).
    FBom = facts.hadUtf8Bom;
    FMixedBreaks = facts.mixedBreaks;
    setLineBreakStyle(static_cast<TLineBreak>(facts.lineBreak));
    SetCodepage(facts.codepage);
    se->setReadOnly(FReadMode);
    // The recorded place may lie past the preview: it is taken now, unless the
    // user has moved in the preview meanwhile.
    const std::unique_ptr<THistoryMarkItem> pending = std::move(FPendingPlace);
    if (se->CaretPosition() == 0 && se->AnchorPosition() == 0 && se->FirstVisibleLine() == 1) {
        if (pending)
            applyPosition(*pending);
        else
            RestorePosition();
    }
    UpdateStatus();
}

void TEditor::stopLoading()
{
    // Deleting the load stops its worker and waits for it.
    delete FLoad;
    FLoad = nullptr;
    FPendingPlace.reset();
    if (control())
        control()->setReadOnly(FReadMode);
}

// The favourite's place wins over a newer one in the history; the file then
// moves to the top of the list it came from.
void TEditor::RestorePosition()
{
    if (!HistoryLists || FFileName.isEmpty())
        return;
    if (const THistoryMarkItem *favorite = HistoryLists->Find(THistoryLists::hlFavorites, FFileName)) {
        applyPosition(THistoryMarkItem(*favorite));
        RecordPosition(TPositionKind::pkFavorites);
        return;
    }
    if (const THistoryMarkItem *recent = HistoryLists->Find(THistoryLists::hlHistory, FFileName))
        applyPosition(THistoryMarkItem(*recent));
    RecordPosition(TPositionKind::pkHistory);
}

void TEditor::applyPosition(const THistoryMarkItem &item)
{
    TEditorControl *se = control();
    if (!se)
        return;
    se->setUpdatesEnabled(false);
    // Read mode changes the font, and with it what a scrolled column measures.
    SetReadMode(item.ReadMode);
    applyPlace(item);
    se->setUpdatesEnabled(true);
}

void TEditor::applyPlace(const TMarkItem &item)
{
    TEditorControl *se = control();
    if (!se)
        return;
    const qsizetype caret = se->PositionFromLineColumn(item.Line, item.Col);
    const qsizetype begin = se->PositionFromLineColumn(item.BlockBeginLine, item.BlockBeginCol);
    const qsizetype end = se->PositionFromLineColumn(item.BlockEndLine, item.BlockEndCol);
    // The caret sits at one end of the selection; the anchor is the other end.
    se->SetSelectionPositions(caret == begin ? end : begin, caret);
    se->SetFirstVisibleLine(item.TopLine);
    se->SetFirstVisibleColumn(item.LeftChar);
}

void TEditor::capturePlace(TMarkItem &item) const
{
    TEditorControl *se = control();
    if (!se)
        return;
    const qsizetype caret = se->CaretPosition();
    const qsizetype anchor = se->AnchorPosition();
    item.Line = se->LineFromPosition(caret);
    item.Col = se->ColumnFromPosition(caret);
    const qsizetype begin = qMin(caret, anchor), end = qMax(caret, anchor);
    item.BlockBeginLine = se->LineFromPosition(begin);
    item.BlockBeginCol = se->ColumnFromPosition(begin);
    item.BlockEndLine = se->LineFromPosition(end);
    item.BlockEndCol = se->ColumnFromPosition(end);
    item.TopLine = se->FirstVisibleLine();
    item.LeftChar = se->FirstVisibleColumn();
}

bool TEditor::GetPlace(THistoryMarkItem &place) const
{
    if (FPendingPlace) {
        place = *FPendingPlace;
        return true;
    }
    // The preview's place says nothing about where the loaded file will be.
    if (!control() || IsLoading())
        return false;
    capturePlace(place);
    place.ReadMode = FReadMode;
    return true;
}

void TEditor::SetPlace(const THistoryMarkItem &place)
{
    if (IsLoading())
        FPendingPlace = std::make_unique<THistoryMarkItem>(place);
    else
        applyPosition(place);
}

void TEditor::RecordPosition(TPositionKind kind)
{
    if (!HistoryLists || !control() || FFileName.isEmpty() || !QFileInfo::exists(FFileName))
        return;
    THistoryMarkItem item;
    item.Filename = FFileName;
    capturePlace(item);
    item.ReadMode = FReadMode;
    HistoryLists->Record(kind == TPositionKind::pkFavorites ? THistoryLists::hlFavorites : THistoryLists::hlHistory,
                         item);
}

// ---- saving

Korvex::TSavedText TEditor::EncodedText(TCodepage codepage, bool *bom) const
{
    if (codepage == Korvex::cpAutoselect)
        codepage = FCodepage;
    // A UTF-8 text keeps its mark as read; converting into UTF-8 writes one.
    const bool mark = codepage == Korvex::cpUtf8 && (FBom || FCodepage != Korvex::cpUtf8);
    if (bom)
        *bom = mark;
    if (!control())
        return {};
    // The breaks are written as they are in the text: a file's own stay as read.
    return Korvex::EncodeTextForSave(control()->Utf8View(), codepage, Korvex::lbAsIs, mark);
}

bool TEditor::SaveToFile(const QString &fileName, TCodepage codepage)
{
    if (!control())
        return false;
    if (FLoad) {
        // The text shown is only the file's start: writing it would cut the file.
        if (DocumentHost)
            DocumentHost->ShowNotification(
                Korvex::Tr("File \"%1\" is still loading; it can be saved once it is loaded.").arg(FFileName));
        return false;
    }
    const QFileInfo target(fileName);
    if (target.exists() && !target.isWritable()) {
        if (Korvex::TPromptService::Ask(Form, Korvex::Tr("File is read-only. Continue?"),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
            != QMessageBox::Yes)
            return false;
    }
    // The document's own write is no outside change; the watch goes on whatever happens.
    const QPointer<Korvex::TFileWatch> watch = Form ? Form->FileWatch : nullptr;
    if (watch)
        watch->Pause();
    const auto resume = qScopeGuard([watch] {
        if (watch)
            watch->Resume();
    });
    if (!confirmOverwriteOutsideChange(fileName))
        return false;
    if (codepage == Korvex::cpAutoselect)
        codepage = FCodepage;
    bool bom = false;
    const Korvex::TSavedText encoded = EncodedText(codepage, &bom);
    if (encoded.unrepresentable) {
        const QString question =
            Korvex::Tr("The text contains characters that code page %1 cannot represent; they will be "
                       "replaced by \"?\". Save anyway?")
                .arg(codepage);
        if (Korvex::TPromptService::Ask(Form, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning)
            != QMessageBox::Yes)
            return false;
    }
    // The data folder takes the safety copy should the file have to be written in place.
    const Korvex::WriteResult written =
        Korvex::WriteDocumentFile(fileName, encoded.bytes, Korvex::Folders::DataFolder());
    if (!written.ok) {
        if (DocumentHost)
            DocumentHost->ShowNotification(written.error);
        return false;
    }
    control()->SetSavePoint();
    setDiffersFromFile(false);
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    if (TEditorFactory::SameFile(absolute, FFileName))
        FOnDisk = Korvex::TFileIdentity::Of(absolute);
    if (absolute != FFileName) {
        SetFileName(absolute);
        // The type applies to the active document; one saved in the background
        // takes its type when it is activated.
        if (DocumentHost && ActiveEditor.get() == static_cast<IEditor *>(this))
            DocumentHost->SelectFileType(absolute);
    }
    RecordPosition(TPositionKind::pkHistory);
    FBom = bom;
    SetCodepage(codepage);
    FDecrypted = false;
    if (RecoveryKeeper)
        RecoveryKeeper->NoteSaved(this);
    UpdateStatus();
    return true;
}

bool TEditor::confirmOverwriteOutsideChange(const QString &fileName)
{
    if (!FOnDisk || !TEditorFactory::SameFile(fileName, FFileName))
        return true;
    const Korvex::TFileIdentity now = Korvex::TFileIdentity::Of(fileName);
    if (now == *FOnDisk)
        return true;
    const QString name = QDir::toNativeSeparators(FFileName);
    const QString question = now.Exists
        ? Korvex::Tr("File \"%1\" changed on disk since it was opened; overwrite?").arg(name)
        : Korvex::Tr("File \"%1\" was deleted since it was opened; save it again?").arg(name);
    return Korvex::TPromptService::Ask(Form, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning)
           == QMessageBox::Yes;
}

void TEditor::FileChangedOutside(bool deleted)
{
    // A window on its way out reacts to nothing.
    if (!Form || !control() || !Form->FileWatch)
        return;
    const std::shared_ptr<TEditor> self = shared_from_this();
    const QString name = QDir::toNativeSeparators(FFileName);
    if (deleted) {
        // The text now exists only here: closing must ask. Saving writes the file
        // anew without asking again about the deletion just told.
        setDiffersFromFile(true);
        FOnDisk = Korvex::TFileIdentity();
        Korvex::TPromptService::Ask(Form, Korvex::Tr("The File \"%1\" has been deleted or removed.").arg(name),
                                    QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    const QString changed = Korvex::Tr("The File \"%1\" has been changed from an external Program.").arg(name);
    switch (Korvex::DocumentOptions::FileNotifyType()) {
    case Korvex::TFileChangedAction::fcaNotify:
        Korvex::TPromptService::Ask(Form, changed, QMessageBox::Ok, QMessageBox::Information);
        return;
    case Korvex::TFileChangedAction::fcaReload:
        if (!IsModified()) {
            reloadFromDisk();
            return;
        }
        // Unsaved edits are not thrown away unasked.
        [[fallthrough]];
    case Korvex::TFileChangedAction::fcaPromptReload:
        if (Korvex::TPromptService::Ask(Form, changed + QStringLiteral("\n\n") + Korvex::Tr("Reload the File?"),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
            == QMessageBox::Yes)
            reloadFromDisk();
        return;
    case Korvex::TFileChangedAction::fcaDisabled:
        return;
    }
}

void TEditor::reloadFromDisk()
{
    if (Form && !FFileName.isEmpty())
        OpenFile(FFileName, FCodepage, false);
}

bool TEditor::Save()
{
    if (FFileName.isEmpty())
        return SaveAs();
    return SaveToFile(FFileName, FCodepage);
}

bool TEditor::SaveAs()
{
    if (!DocumentHost)
        return false;
    DocumentHost->RestoreMinimizedDocument();
    QString fileName = FFileName.isEmpty() ? GetTitle() : FFileName;
    TCodepage codepage = Korvex::cpAutoselect;
    if (!DocumentHost->ExecuteSaveDialog(this, fileName, codepage) || fileName.isEmpty())
        return false;
    // Another document left on the file would go on showing its old text, and
    // saving it later would overwrite this one: it is closed, once the user agrees.
    const std::shared_ptr<IEditor> other = otherDocumentOn(fileName);
    if (other) {
        const QString question =
            Korvex::Tr("File \"%1\" is open in another document. Replace it and close "
                                                  "that document?")
                .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()));
        if (Korvex::TPromptService::Ask(Form, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return false;
        // Its own changes are asked about first; Cancel there cancels this save.
        const bool mayClose = other->AskSaveChanges();
        Activate();
        if (!mayClose)
            return false;
    }
    if (!SaveToFile(fileName, codepage))
        return false;
    if (other && other->GetForm())
        other->GetForm()->CloseWithoutQuery();
    Activate();
    return true;
}

std::shared_ptr<IEditor> TEditor::otherDocumentOn(const QString &fileName) const
{
    if (!EditorManager)
        return nullptr;
    for (int i = 0; i < EditorManager->GetCount(); ++i) {
        const std::shared_ptr<IEditor> editor = EditorManager->GetEditor(i);
        if (editor && editor.get() != static_cast<const IEditor *>(this)
            && TEditorFactory::SameFile(editor->GetFileName(), fileName))
            return editor;
    }
    return nullptr;
}

bool TEditor::AskSaveChanges()
{
    if (!IsModified())
        return true;
    // The question names a document: it is brought to the front first.
    Activate();
    if (DocumentHost)
        DocumentHost->RestoreMinimizedDocument();
    const QString question = Korvex::Tr("Save changes to file \"%1\"?").arg(GetTitle());
    switch (Korvex::TPromptService::Ask(Form, question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Save();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

// ---- closing

void TEditor::Close()
{
    if (!Form)
        return;
    if (QMdiSubWindow *sub = Form->SubWindow())
        sub->close();
    else
        Form->close();
}

void TEditor::DoClose()
{
    // The manager's list may hold the last reference.
    const std::shared_ptr<TEditor> self = shared_from_this();
    // Only the active document speaks for the main window: closing one in the
    // background leaves the title and the browse toolbar to the active one.
    if (FActive || ActiveEditor.get() == static_cast<IEditor *>(this)) {
        DoDeactivate();
        if (DocumentHost) {
            DocumentHost->SetBrowseToolbarVisible(false);
            DocumentHost->ShowLoadProgress(-1, {});
        }
    }
    if (Form && Form->FileWatch) {
        // Freed with the window; from now on it tells nothing.
        Form->FileWatch->Pause();
        Form->FileWatch = nullptr;
    }
    // A place in the preview of a file still loading would replace the recorded one.
    const bool loading = IsLoading();
    stopLoading();
    if (!loading)
        RecordPosition(IsFavorite() ? TPositionKind::pkFavorites : TPositionKind::pkHistory);
    // Closed: the user saved or gave up its changes.
    if (RecoveryKeeper)
        RecoveryKeeper->NoteClosed(this);
    if (DocumentHost)
        DocumentHost->RemoveTab(this);
    releaseUntitledNumber();
    deletePreviewFile();
    if (EditorManager) {
        EditorManager->RemoveEditor(self);
        if (EditorManager->GetCount() == 0)
            ActiveEditor.reset();
    }
}

std::shared_ptr<IEditor> TEditor::DuplicateWindow()
{
    // A copy of a preview would hold only the start of the file.
    if (!EditorManager || !control() || FLoad)
        return nullptr;
    const std::shared_ptr<IEditor> copy =
        EditorManager->CreateEditor(DocumentHost ? DocumentHost->DocumentArea() : nullptr, FFileName, false);
    auto *target = copy ? static_cast<TEditor *>(copy->GetForm() ? copy->GetForm()->Editor : nullptr) : nullptr;
    if (!target || !target->control())
        return copy;
    // The copy starts with no history of its own. Unsaved changes stay marked as
    // such whatever is undone in the copy, so closing either window still asks.
    const QByteArrayView text = control()->Utf8View();
    if (text.size() > BackgroundLoadThreshold) {
        // A huge text goes the way a huge file does: its first lines at once,
        // read-only, the whole filled in on a worker.
        Korvex::TLoadedText facts;
        facts.ok = true;
        facts.codepage = FCodepage;
        facts.lineBreak = int(FLineBreak);
        facts.mixedBreaks = FMixedBreaks;
        facts.breaks = control()->CountLineBreaks();
        facts.hadUtf8Bom = FBom;
        // Whole lines, or whole characters of one long line.
        const qsizetype head = std::min(PreviewBytes, text.size());
        const qsizetype lf = text.first(head).lastIndexOf('\n');
        const qsizetype cut = lf >= 0 ? lf + 1 : Korvex::CompleteUtf8End(text.data(), 0, head);
        target->control()->LoadUtf8(text.first(cut).toByteArray(), true);
        target->startLoad(new TBackgroundLoad(target->control(), text.toByteArray(), facts, target->Form));
    } else {
        target->control()->LoadUtf8(text.toByteArray(), control()->IsLargeFile());
    }
    target->setDiffersFromFile(IsModified());
    target->FOnDisk = FOnDisk;
    target->FBom = FBom;
    target->FMixedBreaks = FMixedBreaks;
    target->setLineBreakStyle(FLineBreak);
    target->SetCodepage(FCodepage);
    target->UpdateStatus();
    return copy;
}

void TEditor::DropFiles(const QStringList &fileNames)
{
    if (!EditorManager)
        return;
    for (const QString &name : fileNames)
        EditorManager->OpenFileAuto(name);
}

void TEditor::ReportRefusedEdit()
{
    if (DocumentHost)
        DocumentHost->ShowNotification(
            Korvex::Tr("The change was not made: the text of \"%1\" cannot grow past 2 GB.").arg(GetDisplayPath()));
}

void TEditor::GotoLocation(const TLocationRec &location)
{
    TEditorControl *se = control();
    if (!se)
        return;
    int line = 0, index = 0;
    se->getCursorPosition(&line, &index);
    if (location.Line > 0)
        line = location.Line - 1;
    if (location.Column > 0)
        index = location.Column - 1;
    // A recorded place may lie beyond a text edited or shortened since: the caret
    // stays on the line asked for, at its end at most.
    line = qBound(0, line, qMax(0, se->LineCount() - 1));
    const int lineEnd = se->LineEndIndex(line);
    index = qBound(0, index, lineEnd);
    se->setCursorPosition(line, index);
    if (location.Length > 0)
        se->setSelection(line, index, line, qMin(index + location.Length, lineEnd));
    se->CenterLine(line);
}
