/*
 * Keeps the open documents in the order they were created and sends every file opening through
 * OpenFile. OpenFile unquotes the name and reuses a document already showing that file. Names are
 * compared by canonical path, or by cleaned absolute path when the file cannot be resolved.
 * Otherwise CreateEditor makes a form and editor, frames the form in the host's document area when
 * there is one, prepares and names the editor, activates it and appends it to FEditors. Bulk
 * operations loop over a copy of FEditors, so changes the calls make to the list do not disturb
 * the loop. They hold the manager lock through TLockGuard.
 */
#include "documents/EditorFactory.h"

#include "documents/DocumentHost.h"
#include "documents/DocumentOptions.h"
#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorForm.h"
#include "encodings/Codepage.h"
#include "marks/HistoryLists.h"
#include "platform/ReadableFile.h"
#include "platform/SystemCodepage.h"
#include "platform/Tr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Restores the lock whatever happens inside a bulk operation.
class TLockGuard {
public:
    // The earlier lock state is saved so guards can nest. Only the outermost guard puts back
    // false, which triggers the status refresh in SetLocked.
    explicit TLockGuard(IEditorManager &manager)
        : FManager(manager), FWasLocked(manager.IsLocked())
    {
        FManager.SetLocked(true);
    }
    ~TLockGuard() { FManager.SetLocked(FWasLocked); }

private:
    IEditorManager &FManager;
    bool FWasLocked;
};

// canonicalFilePath is empty for a file that does not exist, so a new name still compares.
// Example: "dir/../a.txt" with no such file becomes the working directory's "/a.txt", cleaned.
QString canonicalOrClean(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// True only for an unnamed document with a control of length zero, a form with its editor set, and
// no modification. Any missing piece makes it false, so the document is kept.
bool isEmptyUntitled(const std::shared_ptr<IEditor> &editor)
{
    const QsciScintilla *control = editor->GetEditControl();
    const TfrmEditor *form = editor->GetForm();
    return editor->GetFileName().isEmpty() && control && control->length() == 0 && form && form->Editor
           && !form->Editor->IsModified();
}

} // namespace

// Creates the manager only once; later calls keep the existing one.
void InitializeEditorManager()
{
    if (!EditorManager)
        EditorManager = std::make_shared<TEditorFactory>();
}

// Parsing starts after the opening quote and stops at the first single closing quote, dropping
// whatever follows. Example: "\"a\"\"b\" c" gives a"b. Without a closing quote the rest is taken.
// A name that does not start with a quote is returned unchanged.
QString TEditorFactory::Unquote(const QString &name)
{
    if (!name.startsWith(QLatin1Char('"')))
        return name;
    QString result;
    for (qsizetype i = 1; i < name.size(); ++i) {
        if (name[i] == QLatin1Char('"')) {
            if (i + 1 < name.size() && name[i + 1] == QLatin1Char('"')) {
                result += QLatin1Char('"');
                ++i;
                continue;
            }
            break; // the closing quote ends the name
        }
        result += name[i];
    }
    return result;
}

// Searches from the newest document back, so the latest of two documents on one file is found.
// Unnamed documents are skipped.
int TEditorFactory::IndexOfFile(const QString &fileName) const
{
    const QString wanted = canonicalOrClean(fileName);
    for (int i = int(FEditors.size()) - 1; i >= 0; --i) {
        const QString name = FEditors[i]->GetFileName();
        if (!name.isEmpty() && canonicalOrClean(name) == wanted)
            return i;
    }
    return -1;
}

// Empty names never match anything, not even each other.
bool TEditorFactory::SameFile(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() && canonicalOrClean(a) == canonicalOrClean(b);
}

// The first document whose title equals the name, ignoring case.
int TEditorFactory::IndexOfTitle(const QString &name) const
{
    for (int i = 0; i < FEditors.size(); ++i)
        if (FEditors[i]->GetTitle().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Returns true when the request was handled, even by only activating or notifying. It returns
// false only when the file is refused, no editor could be made or the read failed.
bool TEditorFactory::OpenFile(const QString &fileName, TCodepage codepage, bool asTemplate)
{
    const QString name = Unquote(fileName);
    if (!name.isEmpty()) {
        // A name that is not an existing file may be the title of an unnamed document, so that
        // document is activated instead.
        if (!QFileInfo::exists(name)) {
            const int index = IndexOfTitle(name);
            if (index >= 0)
                FEditors[index]->Activate();
            else if (DocumentHost)
                DocumentHost->ShowNotification(Korvex::Tr("File \"%1\" does not exist.").arg(name));
            // A missing file still counts as handled, whether a title matched or only a notice was
            // shown.
            return true;
        }
        // The readability check runs only for files not yet open, so an open document is
        // reactivated without touching the file again.
        const int open = IndexOfFile(name);
        if (open < 0) {
            // Refused before the empty untitled document is closed, and before any
            // read that might never end (a pipe, a device).
            const Korvex::TReadableCheck readable = Korvex::CheckReadableFile(name);
            if (!readable) {
                if (DocumentHost)
                    DocumentHost->ShowNotification(readable.error);
                return false;
            }
        }
        // A project file changes the current project instead of opening as text, but only while a
        // project object exists; otherwise it opens as a document.
        if (QFileInfo(name).suffix().compare(QLatin1String("kvp"), Qt::CaseInsensitive) == 0 && CurrentProject) {
            CurrentProject->ChangeProject(QFileInfo(name).absoluteFilePath());
            return true;
        }
        if (open >= 0) {
            if (DocumentHost)
                DocumentHost->RestoreMinimizedDocument();
            FEditors[open]->Activate();
            return true;
        }
    }

    // In single-document mode the active document always gives way. Otherwise only an empty
    // unnamed one does, and only when a named file replaces it.
    if (ActiveEditor) {
        if (Korvex::DocumentOptions::SingleDocumentInterface())
            ActiveEditor->Close();
        else if (!name.isEmpty() && isEmptyUntitled(ActiveEditor))
            ActiveEditor->Close();
    }

    const std::shared_ptr<IEditor> editor =
        CreateEditor(DocumentHost ? DocumentHost->DocumentArea() : nullptr, name, asTemplate);
    if (!editor)
        return false;
    // An empty name gives a new unnamed document with nothing to read.
    const bool result = name.isEmpty() || editor->OpenFile(name, codepage, asTemplate);
    // A failed read closes the half-made document, so no empty window stays behind.
    if (!result)
        editor->Close();
    return result;
}

// The lock defers status updates until the open is done; the codepage is either automatic
// detection or the system ANSI codepage.
bool TEditorFactory::OpenFileAuto(const QString &fileName)
{
    const TLockGuard lock(*this);
    return OpenFile(fileName,
                    Korvex::DocumentOptions::AutoCodepage() ? TCodepage(Korvex::cpAutoselect)
                                                            : Korvex::SystemAnsiCodepage(),
                    false);
}

// Existing files and empty names take the normal open. A name with no file behind it becomes a new
// document bound to that path, provided its folder exists.
bool TEditorFactory::OpenNewFile(const QString &fileName)
{
    const QString name = Unquote(fileName);
    if (name.isEmpty() || QFileInfo::exists(name))
        return OpenFileAuto(name);
    const TLockGuard lock(*this);
    const int open = IndexOfFile(name);
    if (open >= 0) {
        if (DocumentHost)
            DocumentHost->RestoreMinimizedDocument();
        FEditors[open]->Activate();
        return true;
    }
    const QFileInfo info(name);
    if (!info.absoluteDir().exists()) {
        if (DocumentHost)
            DocumentHost->ShowNotification(
                Korvex::Tr("Cannot create file \"%1\": its folder does not exist.")
                    .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
        return false;
    }
    closeReplaceableActive(name);
    // The document is bound to the name at once and starts empty and unmodified.
    return CreateEditor(DocumentHost ? DocumentHost->DocumentArea() : nullptr, info.absoluteFilePath(), false)
           != nullptr;
}

// The same replacement rule OpenFile applies before it creates a document.
void TEditorFactory::closeReplaceableActive(const QString &fileName)
{
    if (!ActiveEditor)
        return;
    if (Korvex::DocumentOptions::SingleDocumentInterface())
        ActiveEditor->Close();
    else if (!fileName.isEmpty() && isEmptyUntitled(ActiveEditor))
        ActiveEditor->Close();
}

// The host's document area wins over owner, and owner is used only when it is itself a document
// area. The editor is owned by the shared pointer kept in FEditors, while the form holds only a
// raw pointer to it.
std::shared_ptr<IEditor> TEditorFactory::CreateEditor(QWidget *owner, const QString &fileName, bool asTemplate)
{
    // Every document window lives in the document area, whoever asks for it.
    QMdiArea *area = DocumentHost ? DocumentHost->DocumentArea() : qobject_cast<QMdiArea *>(owner);
    auto *form = new TfrmEditor;
    const auto editor = std::make_shared<TEditor>(form);
    form->Editor = editor.get();
    if (area) {
        form->AttachSubWindow(area->addSubWindow(form));
    } else {
        // Without a document area the window stands alone (command-line tools, tests).
        form->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Preparation runs before naming, so SelectFileType sees the given name. With asTemplate the
    // name only sets the type hint and the document stays unnamed.
    PrepareEditor(fileName, editor);
    const QString fullName = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    if (asTemplate)
        editor->SetTypeHint(fullName);
    else
        editor->SetFileName(fullName);
    // The editor is activated and given a tab before it is appended to FEditors.
    editor->Activate();
    if (DocumentHost)
        DocumentHost->AddTab(editor.get());
    FEditors.append(editor);
    return editor;
}

void TEditorFactory::PrepareEditor(const QString &fileName, const std::shared_ptr<IEditor> &editor)
{
    editor->NewDocument();
    editor->ApplyOptions();
    if (DocumentHost) {
        DocumentHost->ApplyTheme(editor->GetEditControl());
        // Selecting a type applies it to the active document: a new document not yet
        // active gets its type when it is activated, never another document's.
        if (ActiveEditor == editor)
            DocumentHost->SelectFileType(fileName);
    }
}

// Removes the first entry holding this editor; an editor not in the list leaves it unchanged.
void TEditorFactory::RemoveEditor(const std::shared_ptr<IEditor> &editor)
{
    FEditors.removeOne(editor);
}

void TEditorFactory::ShowOptions()
{
    // The options dialog is not part of the program yet.
}

void TEditorFactory::ApplyOptionsToAll()
{
    const auto editors = FEditors;
    for (const auto &editor : editors)
        editor->ApplyOptions();
}

// Asks the newest document first and stops at the first refusal. Documents asked before the
// refusal have already had their question answered.
bool TEditorFactory::CanCloseAll()
{
    const auto editors = FEditors;
    for (auto it = editors.rbegin(); it != editors.rend(); ++it)
        if (!(*it)->AskSaveChanges())
            return false;
    return true;
}

// The lock and the history batch both last for the whole loop, newest document first.
void TEditorFactory::CloseAll()
{
    const TLockGuard lock(*this);
    const THistoryBatch batch(HistoryLists);
    const auto editors = FEditors;
    for (auto it = editors.rbegin(); it != editors.rend(); ++it)
        (*it)->Close();
}

void TEditorFactory::CloseOthers()
{
    const TLockGuard lock(*this);
    const THistoryBatch batch(HistoryLists);
    const auto editors = FEditors;
    // The active document is captured before the loop, since closing others may change
    // ActiveEditor.
    const std::shared_ptr<IEditor> active = ActiveEditor;
    for (auto it = editors.rbegin(); it != editors.rend(); ++it)
        if (*it != active)
            (*it)->Close();
}

void TEditorFactory::SaveAll()
{
    const auto editors = FEditors;
    for (const auto &editor : editors)
        editor->Save();
}

int TEditorFactory::indexOfActive() const { return FEditors.indexOf(ActiveEditor); }

// Wraps around. With three documents and the active one at index 2, index 0 is activated; without
// an active document nothing happens.
void TEditorFactory::ActivateNext()
{
    const int index = indexOfActive();
    if (index < 0)
        return;
    FEditors[index == FEditors.size() - 1 ? 0 : index + 1]->Activate();
}

// Wraps the other way: from index 0 to the last document.
void TEditorFactory::ActivatePrev()
{
    const int index = int(FEditors.lastIndexOf(ActiveEditor));
    if (index < 0)
        return;
    FEditors[index == 0 ? FEditors.size() - 1 : index - 1]->Activate();
}

// An index out of range gives nullptr instead of failing.
std::shared_ptr<IEditor> TEditorFactory::GetEditor(int index) const
{
    return index >= 0 && index < FEditors.size() ? FEditors[index] : nullptr;
}

// Unlocking refreshes the active document's status once for everything done while locked.
void TEditorFactory::SetLocked(bool locked)
{
    FLocked = locked;
    if (!locked) {
        if (ActiveEditor)
            ActiveEditor->UpdateStatus();
    }
}
