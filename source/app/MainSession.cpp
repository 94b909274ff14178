// The last session's documents: a start without files, while no other instance
// runs, reopens them; the running program keeps the list beside its recovery
// journals and writes it once more at a clean exit.
#include "app/MainForm.h"

#include "app/CommandModule.h"
#include "app/Startup.h"
#include "documents/DocumentOptions.h"
#include "documents/EditorFactory.h"
#include "documents/RecoveryKeeper.h"
#include "documents/uEditAppIntfs.h"
#include "encodings/Codepage.h"
#include "marks/HistoryLists.h"
#include "marks/Session.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Tr.h"
#include "settings/uOptions.h"

#include <QDir>
#include <QFile>
#include <QTabBar>

using namespace Korvex;

namespace {

QString sessionFile()
{
    return Folders::DataFolder() + QStringLiteral("session.cfg");
}

} // namespace

void TfrmMain::OpenStartDocuments(const QList<TLocationRec> &files)
{
    OpenCommandLineFiles(files);
    StartRecovery();
    startSession(files.isEmpty());
    // Once the window is painted and the start is over: a balloon shown while
    // the window is still coming up would be gone before anyone saw it.
    if (!StartNotice().isEmpty())
        connect(this, &TfrmMain::DeferredStartupDone, this, [this] { ShowNotification(StartNotice()); },
                Qt::SingleShotConnection);
}

QString TfrmMain::StartNotice() const
{
    QStringList lines;
    for (const QString &notice : {FRecoveryNotice, FSessionNotice})
        if (!notice.isEmpty())
            lines << notice;
    return lines.join(QLatin1Char('\n'));
}

QList<IEditor *> TfrmMain::DocumentsInTabOrder() const
{
    QList<IEditor *> documents;
    for (int i = 0; i < tcWindows->count(); ++i)
        if (IEditor *editor = editorOfTab(i))
            documents << editor;
    return documents;
}

void TfrmMain::startSession(bool withoutFiles)
{
    // An instance beside a running one would replace the session with its own
    // few documents. One started alone keeps what is open at its exit, also when
    // it was started with files: that is the user's latest work.
    FSessionOwner = Options && FInstance && FInstance->WasAlone() && !FEnding;
    if (!FSessionOwner)
        return;
    if (Options->App.RestoreSession) {
        if (withoutFiles)
            restoreSession();
    }
    else
        QFile::remove(sessionFile()); // switched off: nothing stale waits for a switch-on
    if (FRecovery)
        FRecovery->KeepSession(sessionFile(), [this] { return captureSession(); });
}

void TfrmMain::noteSessionChanged()
{
    if (FSessionOwner && FRecovery)
        FRecovery->NoteSessionChanged();
}

QByteArray TfrmMain::captureSession() const
{
    if (!Options || !Options->App.RestoreSession)
        return {};
    TSession session;
    for (IEditor *editor : DocumentsInTabOrder()) {
        // Untitled documents are the journal's: modified ones come back with it,
        // and an empty one is not missed.
        if (editor->GetFileName().isEmpty())
            continue;
        TSessionItem item;
        if (!editor->GetPlace(item))
            item.Line = 0;
        item.Filename = editor->GetFileName();
        item.Codepage = editor->GetCodepage();
        if (editor == ActiveEditor.get())
            session.Active = int(session.Items.size());
        session.Items << item;
    }
    return session.ToText();
}

// Before the documents close at a clean exit: the session is what was open now.
void TfrmMain::finishSession()
{
    if (!FSessionOwner)
        return;
    FSessionOwner = false;
    if (!Options->App.RestoreSession) {
        if (FRecovery)
            FRecovery->FinishSession(); // a write still on its way lands first
        // Switched off: a later switch-on must not bring back this old list.
        QFile::remove(sessionFile());
        return;
    }
    if (FRecovery) {
        FRecovery->FinishSession();
        return;
    }
    const WriteResult written = WriteFileAtomic(sessionFile(), captureSession());
    if (!written.ok)
        qWarning("%s", qPrintable(written.error));
}

std::shared_ptr<IEditor> TfrmMain::openSessionDocument(const TSessionItem &item)
{
    // A document the recovery journal brought back holds newer text and its own place.
    for (int i = 0; i < EditorManager->GetCount(); ++i)
        if (const std::shared_ptr<IEditor> open = EditorManager->GetEditor(i);
            open && TEditorFactory::SameFile(open->GetFileName(), item.Filename))
            return open;
    // The page the document was read in, as the user last chose it; a damaged
    // entry's page is no reason to leave the file out.
    const bool opened = IsCodepageSupported(item.Codepage)
                            ? EditorManager->OpenFile(item.Filename, item.Codepage, false)
                            : EditorManager->OpenFileAuto(item.Filename);
    if (!opened || !ActiveEditor || !TEditorFactory::SameFile(ActiveEditor->GetFileName(), item.Filename))
        return nullptr;
    if (item.Line > 0)
        ActiveEditor->SetPlace(item);
    return ActiveEditor;
}

void TfrmMain::restoreSession()
{
    if (!EditorManager)
        return;
    TSession session;
    QString error;
    QStringList lines;
    if (session.LoadFromFile(sessionFile(), &error) == TSession::TLoadResult::Damaged)
        lines << Tr("The list of the last session's documents \"%1\" is damaged and was not used: %2")
                     .arg(QDir::toNativeSeparators(sessionFile()), error);
    const TSessionPlan plan = PlanSessionRestore(session);
    if (!plan.Vanished.isEmpty())
        lines << Tr("Files of the last session no longer exist: %1").arg(plan.Vanished.join(QStringLiteral(", ")));
    lines << plan.Refused;
    FSessionNotice = lines.join(QLatin1Char('\n'));
    QList<TSessionItem> items = plan.Open;
    // One document at a time: each open would replace the one before.
    if (IsSingleDocumentInterface() && !items.isEmpty())
        items = {items.value(plan.Active, items.last())};
    if (items.isEmpty())
        return;

    QList<std::weak_ptr<IEditor>> order;
    std::weak_ptr<IEditor> active;
    {
        const THistoryBatch batch(FCom->Lists());
        for (int i = 0; i < items.size(); ++i) {
            const std::shared_ptr<IEditor> editor = openSessionDocument(items[i]);
            if (!editor)
                continue;
            order << editor;
            if (items[i] == plan.Open.value(plan.Active))
                active = editor;
        }
    }
    // The session's tabs in its order; documents only the journal knew follow them.
    int place = 0;
    for (const std::weak_ptr<IEditor> &weak : order)
        if (const std::shared_ptr<IEditor> editor = weak.lock())
            if (const int from = tabIndexOf(editor.get()); from >= place) {
                if (from != place)
                    tcWindows->moveTab(from, place);
                ++place;
            }
    if (const std::shared_ptr<IEditor> editor = active.lock())
        editor->Activate();
}
