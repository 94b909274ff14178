/*
 * Holds the open project: its list of files, the project file's name, the last file and the
 * modified and stored flags. Each change is reported through FOnChange. TUpdate groups the changes
 * of a larger step into one report. Projects are read and written through ReadProjectFile and
 * WriteProjectFile, documents are opened, saved and closed through EditorManager, and every
 * project loaded or saved is recorded in the history lists.
 */
#include "projects/Project.h"

#include "documents/DocumentHost.h"
#include "documents/PromptService.h"
#include "marks/HistoryLists.h"
#include "platform/Tr.h"
#include "projects/ProjectFile.h"

#include <QDir>
#include <QFileInfo>

// Scopes nest: only the outermost TUpdate's end calls Changed, and only when something inside
// asked for it.
class TProject::TUpdate {
public:
    explicit TUpdate(TProject &project)
        : FProject(project)
    {
        ++FProject.FUpdating;
    }
    ~TUpdate()
    {
        if (--FProject.FUpdating == 0 && FProject.FChangePending)
            FProject.Changed();
    }

private:
    TProject &FProject;
};

namespace {

void notify(const QString &text)
{
    if (DocumentHost)
        DocumentHost->ShowNotification(text);
}

QString newProjectName() { return QStringLiteral("Project1.kvp"); }

} // namespace

QString TProject::GetProjectName() const
{
    if (FFileName.isEmpty())
        return Korvex::Tr("No project");
    return QFileInfo(FFileName).fileName();
}

void TProject::SetProjectFileName(const QString &fileName)
{
    FFileName = fileName;
    Changed();
}

void TProject::SetModified(bool modified)
{
    FModified = modified;
    Changed();
}

void TProject::Changed()
{
    // While a TUpdate is alive, the report is only noted, so a whole step ends up sending just
    // one.
    if (FUpdating > 0) {
        FChangePending = true;
        return;
    }
    FChangePending = false;
    if (FOnChange)
        FOnChange();
}

bool TProject::ContainsFile(const QString &fileName) const
{
    // The name is matched ignoring case, as in namesOpenDocument and RemoveFile.
    return FFiles.contains(fileName, Qt::CaseInsensitive);
}

void TProject::NewProject()
{
    if (!CloseQuery())
        return;
    // Closing the old project and naming the new one then send a single change report.
    const TUpdate update(*this);
    CloseProject();
    SetProjectFileName(newProjectName());
}

bool TProject::CloseQuery()
{
    // This is reset on every query and set only when the answer is No, so OpenProject can tell a
    // refusal apart from a project that did not need saving.
    FAnsweredNo = false;
    if (!FModified)
        return true;
    const QString question = Korvex::Tr("Save changes to project \"%1\"?").arg(GetProjectName());
    switch (Korvex::TPromptService::Ask(nullptr, question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return SaveProject();
    case QMessageBox::No:
        FAnsweredNo = true;
        return true;
    // Cancel, or closing the prompt without an answer, stops the operation that asked.
    default:
        return false;
    }
}

void TProject::OpenProject()
{
    if (!CloseQuery())
        return;
    // The last file is kept even when nothing else changed; the documents are
    // the user's to save, not the project's.
    if (!FAnsweredNo && FStored)
        writeFile(FFileName);
    QString fileName = FFileName;
    if (ExecuteDialog && ExecuteDialog(false, fileName))
        LoadProject(fileName);
}

bool TProject::ChangeProject(const QString &fileName)
{
    // Opening the project's own files never starts another project load.
    if (FLoading || !CloseQuery())
        return false;
    return LoadProject(fileName);
}

bool TProject::LoadProject(const QString &fileName)
{
    // Opening the project's files below could lead back here; FLoading stops a second load from
    // starting inside this one.
    if (FLoading)
        return false;
    // The file is read before anything is touched, so a failed read leaves the current project as
    // it was.
    const TProjectReadResult read = ReadProjectFile(fileName);
    if (!read.ok) {
        notify(read.error);
        return false;
    }
    FLoading = true;
    const QString path = QFileInfo(fileName).absoluteFilePath();
    {
        const TUpdate update(*this);
        FFiles.clear();
        FFiles.reserve(read.content.Files.size());
        // A project in a project would open itself again and again.
        for (const QString &file : read.content.Files) {
            if (IsProjectFileName(file))
                notify(Korvex::Tr("Project file \"%1\" lists the project \"%2\"; the entry is skipped.")
                           .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(file)));
            else
                FFiles << file;
        }
        // A last file that is itself a project is dropped, for the same reason as the list
        // entries.
        FLastFile = IsProjectFileName(read.content.LastFile) ? QString() : read.content.LastFile;
        OpenProjectFile(FLastFile);
        SetProjectFileName(path);
        FStored = true;
        SetModified(false);
    }
    // The update has ended by now, so the change report ran while FLoading was still true.
    FLoading = false;
    record();
    return true;
}

bool TProject::SaveProject()
{
    // A project that has a file is saved in place; otherwise the user is asked for a name.
    if (FStored)
        return saveTo(FFileName, true);
    return SaveProjectAs();
}

bool TProject::SaveProjectAs()
{
    if (DocumentHost)
        DocumentHost->RestoreMinimizedDocument();
    QString fileName = FFileName;
    // A cancelled dialog, a missing dialog or an empty name saves nothing.
    if (!ExecuteDialog || !ExecuteDialog(true, fileName) || fileName.isEmpty())
        return false;
    return saveTo(fileName, true);
}

bool TProject::namesOpenDocument(const QString &entry) const
{
    if (!EditorManager)
        return false;
    for (int i = 0; i < EditorManager->GetCount(); ++i)
        if (const auto editor = EditorManager->GetEditor(i);
            editor && editor->GetDisplayPath().compare(entry, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TProject::writeFile(const QString &fileName)
{
    const Korvex::WriteResult written = WriteProjectFile(fileName, {FLastFile, FFiles});
    if (!written.ok)
        notify(written.error);
    return written.ok;
}

bool TProject::saveTo(const QString &fileName, bool saveDocuments)
{
    // The last file is kept before the documents are saved and is brought back to the front once
    // the project is written.
    const QString last = FLastFile;
    const QString path = QFileInfo(fileName).absoluteFilePath();
    {
        const TUpdate update(*this);
        // Only documents that the project lists are saved; any other open document is left alone.
        if (saveDocuments && EditorManager) {
            // An untitled document saved here gets a name, and its entry with it.
            for (int i = 0; i < EditorManager->GetCount(); ++i)
                if (const auto editor = EditorManager->GetEditor(i); editor && ContainsFile(editor->GetDisplayPath()))
                    editor->Save();
        }
        // Files gone from the disk leave the list; an entry that names an open
        // document stays (an untitled one has no file yet).
        for (int i = int(FFiles.size()) - 1; i >= 0; --i)
            if (!QFileInfo::exists(FFiles[i]) && !namesOpenDocument(FFiles[i])) {
                FFiles.removeAt(i);
                SetModified(true);
            }
        // A failed write returns while the project still counts as modified; leaving the update
        // still sends any report that is due.
        if (!writeFile(path))
            return false;
        // The flag is cleared directly, so SetProjectFileName sends the only report for both
        // changes.
        FModified = false;
        SetProjectFileName(path);
        FStored = true;
    }
    record();
    OpenProjectFile(last);
    return true;
}

void TProject::CloseProject()
{
    const TUpdate update(*this);
    // Going down from the last index keeps the lower indexes valid if Close takes an editor out of
    // the list.
    if (EditorManager)
        for (int i = EditorManager->GetCount() - 1; i >= 0; --i)
            if (const auto editor = EditorManager->GetEditor(i); editor && ContainsFile(editor->GetDisplayPath()))
                editor->Close();
    FModified = false;
    FFiles.clear();
    FFileName.clear();
    FLastFile.clear();
    FStored = false;
    // Inside the update this only marks the change; the report is sent when the scope ends.
    Changed();
}

void TProject::OpenAllFiles()
{
    if (!EditorManager)
        return;
    // The loop works on a copy, so it is not disturbed if opening a file changes FFiles.
    const QStringList files = FFiles;
    for (const QString &file : files)
        if (!IsProjectFileName(file))
            EditorManager->OpenFileAuto(file);
}

void TProject::OpenProjectFile(const QString &fileName)
{
    if (fileName.isEmpty() || IsProjectFileName(fileName) || !EditorManager)
        return;
    // An entry with a "/" is a path on disk and is opened. Without one it names an untitled
    // document, which is found by its exact display path and brought to the front.
    if (fileName.contains(QLatin1Char('/'))) {
        EditorManager->OpenFileAuto(fileName);
        return;
    }
    for (int i = 0; i < EditorManager->GetCount(); ++i)
        if (const auto editor = EditorManager->GetEditor(i); editor && editor->GetDisplayPath() == fileName) {
            editor->Activate();
            return;
        }
}

void TProject::AddOpenFiles()
{
    if (!EditorManager)
        return;
    const TUpdate update(*this);
    for (int i = 0; i < EditorManager->GetCount(); ++i)
        if (const auto editor = EditorManager->GetEditor(i); editor && !ContainsFile(editor->GetDisplayPath()))
            AddFile(editor->GetDisplayPath());
}

void TProject::AddExternalFile()
{
    QStringList files;
    TCodepage codepage = 0;
    if (DocumentHost && DocumentHost->ExecuteOpenDialog(files, codepage) && !files.isEmpty())
        AddFile(QFileInfo(files.constFirst()).absoluteFilePath());
}

void TProject::AddFile(const QString &fileName)
{
    // Duplicates are not checked here; AddOpenFiles checks ContainsFile before calling this.
    FFiles << fileName;
    FModified = true;
    Changed();
}

void TProject::RemoveFile(const QString &fileName)
{
    // An exact match wins; otherwise the first entry that matches ignoring case is removed. With
    // entries ["A.txt", "a.txt"], removing "a.txt" takes the second.
    const int i = int(FFiles.indexOf(fileName));
    int found = i;
    for (int j = 0; found < 0 && j < FFiles.size(); ++j)
        if (FFiles[j].compare(fileName, Qt::CaseInsensitive) == 0)
            found = j;
    if (found < 0)
        return;
    FFiles.removeAt(found);
    FModified = true;
    Changed();
}

void TProject::record()
{
    // An unnamed project, or no history lists, records nothing.
    if (FFileName.isEmpty() || !HistoryLists)
        return;
    THistoryMarkItem item;
    item.Filename = FFileName;
    HistoryLists->Record(THistoryLists::hlProjects, item);
}
