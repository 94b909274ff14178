/*
 * Journals modified documents, one entry per editor. Notes only mark an entry dirty and arm a
 * single-shot timer; writeDirty later gives the writer either the whole state or, above LargeText,
 * the edit records since the last snapshot. A large text's snapshot is copied a piece per
 * event-loop turn while its edits go into both the current and the building logger. finishSnapshot
 * then writes the snapshot under a new generation and restarts the log. Saving back to an
 * unmodified state or closing removes the journal, and RestoreOrphans reopens and adopts journals
 * from other instances' folders.
 */
#include "documents/RecoveryKeeper.h"

#include "documents/DocumentHost.h"
#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorForm.h"
#include "documents/uEditAppIntfs.h"
#include "platform/Tr.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QRandomGenerator>

using namespace Korvex;

TRecoveryKeeper *RecoveryKeeper = nullptr;

namespace {

const QString JournalSuffix = QStringLiteral(".kxj");
const QString LogSuffix = QStringLiteral(".kxl");
// Journals bigger than this are not read back: no editor holds them anyway.
constexpr qint64 MaxJournalSize = qint64(4) << 30;
// A piece of a large snapshot copied per turn of the event loop: well under a
// millisecond of copying.
constexpr qint64 SnapshotPiece = qint64(2) << 20;

// Null for a null editor or one without a form; every caller checks the result before reading
// text.
TEditorControl *controlOf(TEditor *editor)
{
    return editor && editor->GetForm() ? editor->GetForm()->SE : nullptr;
}

quint64 newGeneration()
{
    // Never 0: that is the generation of a whole journal without a log.
    return QRandomGenerator::global()->generate64() | 1;
}

} // namespace

// Adds the time of one step of the window thread to the keeper's cost.
class TCostMeter {
public:
    // Lives for one step on the stack; its destructor adds the elapsed time on every return path,
    // early returns included.
    explicit TCostMeter(TRecoveryKeeper::TCost &cost) : FCost(cost) { FTimer.start(); }
    ~TCostMeter()
    {
        const qint64 ns = FTimer.nsecsElapsed();
        FCost.TotalNs += ns;
        FCost.LongestNs = qMax(FCost.LongestNs, ns);
        ++FCost.Steps;
    }

private:
    TRecoveryKeeper::TCost &FCost;
    QElapsedTimer FTimer;
};

TRecoveryKeeper::TRecoveryKeeper(QObject *parent) : QObject(parent)
{
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TRecoveryKeeper::writeDirty);
    FCopyTimer.setSingleShot(true);
    // Interval 0 lets input events run between pieces, while copying resumes as soon as the loop
    // is free.
    FCopyTimer.setInterval(0);
    connect(&FCopyTimer, &QTimer::timeout, this, &TRecoveryKeeper::copySnapshotPieces);
}

TRecoveryKeeper::~TRecoveryKeeper()
{
    if (RecoveryKeeper == this)
        RecoveryKeeper = nullptr;
}

bool TRecoveryKeeper::Start(const QString &dataFolder)
{
    FRoot = QDir(dataFolder).filePath(QStringLiteral("Recovery"));
    return FFolder.Create(FRoot);
}

QString TRecoveryKeeper::logPath(const QString &journalPath)
{
    // Only swaps the suffix, so the path must end in JournalSuffix: doc-3.kxj gives doc-3.kxl.
    return journalPath.chopped(JournalSuffix.size()) + LogSuffix;
}

TRecoveryKeeper::TEntry &TRecoveryKeeper::entryFor(TEditor *editor)
{
    // Entries are made on first use. The weak pointer lets writeDirty drop editors destroyed
    // without NoteClosed, and because FNextNumber only grows, each entry of this keeper gets its
    // own file name.
    auto it = FEntries.find(editor);
    if (it == FEntries.end()) {
        TEntry entry;
        entry.Editor = editor->weak_from_this();
        entry.Path = FFolder.Path() + QStringLiteral("doc-%1").arg(FNextNumber++) + JournalSuffix;
        it = FEntries.emplace(editor, std::move(entry)).first;
    }
    return it->second;
}

void TRecoveryKeeper::markDirty(TEntry &entry)
{
    entry.Dirty = true;
    // Not restarted on every key: steady typing is journalled at this pace too.
    if (!FTimer.isActive())
        FTimer.start(DelayMs);
}

void TRecoveryKeeper::NoteChanged(TEditor *editor)
{
    if (FFrozen || !FFolder.IsOpen() || !editor)
        return;
    markDirty(entryFor(editor));
}

void TRecoveryKeeper::NoteEdit(TEditor *editor, bool insert, qint64 position, qint64 length)
{
    if (FFrozen || !FFolder.IsOpen() || !editor)
        return;
    const TCostMeter meter(FCost);
    TEntry &entry = entryFor(editor);
    markDirty(entry);
    if (editor->HoldsDecryptedText()) {
        // Nothing of it is kept; a save or a new encryption starts afresh.
        entry.Large.reset();
        return;
    }
    // This call comes before the edit, so an insertion noted earlier is in the control only now;
    // its bytes are read before this edit can shift them.
    resolvePendingInsert(entry, editor);
    TEditorControl *se = controlOf(editor);
    if (!se)
        return;
    // A text that has just grown past LargeText starts its first snapshot here; until that
    // completes, HasCurrent is false and edits go only to Next.
    if (!entry.Large) {
        if (se->TextLength() <= LargeText)
            return;
        entry.Large = std::make_unique<TLarge>();
        startSnapshot(entry, se->TextLength());
    }
    TLarge &large = *entry.Large;
    // An insertion is only noted because its bytes are not in the control yet; the next note, copy
    // step or write reads them.
    if (insert) {
        large.PendingInsert = true;
        large.InsertPosition = position;
        large.InsertLength = length;
        return;
    }
    // A deletion needs only a position and length, so it goes at once into each logger that is
    // live.
    if (large.HasCurrent)
        large.Current.Deleted(position, length);
    if (large.Building)
        large.Next.Deleted(position, length);
}

void TRecoveryKeeper::resolvePendingInsert(TEntry &entry, TEditor *editor)
{
    if (!entry.Large || !entry.Large->PendingInsert)
        return;
    TLarge &large = *entry.Large;
    large.PendingInsert = false;
    TEditorControl *se = controlOf(editor);
    if (!se)
        return;
    // The same bytes go to both loggers, so Next keeps the edits made while its snapshot is being
    // copied.
    const QByteArrayView text = se->RangeView(large.InsertPosition, large.InsertPosition + large.InsertLength);
    if (large.HasCurrent)
        large.Current.Inserted(large.InsertPosition, text);
    if (large.Building)
        large.Next.Inserted(large.InsertPosition, text);
}

void TRecoveryKeeper::startSnapshot(TEntry &entry, qint64 length)
{
    TLarge &large = *entry.Large;
    // The generation is fixed here so finishSnapshot tags both the snapshot and its new log with
    // it; FCopyTimer drives every building entry at once.
    large.Next.BeginSnapshot(length);
    large.NextGeneration = newGeneration();
    large.Building = true;
    FCopyTimer.start();
}

void TRecoveryKeeper::copySnapshotPieces()
{
    if (FFrozen)
        return;
    const TCostMeter meter(FCost);
    bool more = false;
    // One piece per building entry per call; more rearms the timer while any of them is
    // unfinished.
    for (auto &[key, entry] : FEntries) {
        const std::shared_ptr<TEditor> editor = entry.Editor.lock();
        if (!editor || !entry.Large || !entry.Large->Building)
            continue;
        if (editor->HoldsDecryptedText()) {
            entry.Large.reset(); // the copy would take the plain text along
            continue;
        }
        TLarge &large = *entry.Large;
        resolvePendingInsert(entry, editor.get());
        TEditorControl *se = controlOf(editor.get());
        if (!se || large.Next.Length() != se->TextLength()) {
            // Lost track of the text (it was replaced whole): start over.
            entry.Large.reset();
            markDirty(entry);
            continue;
        }
        // E.g. with 1 MiB copied and the gap at 2.5 MiB, to = min(3 MiB, 2.5 MiB) = 2.5 MiB; the
        // next piece starts there and is bounded by the length, 2.5 to 4.5 MiB or the end.
        const qint64 from = large.Next.CopyFrom();
        const qint64 gap = se->GapPosition();
        // Each piece lies on one side of the gap, so reading it moves no text.
        const qint64 to = qMin(from + SnapshotPiece, from < gap ? gap : large.Next.Length());
        large.Next.PieceCopied(se->RangeView(from, to));
        if (large.Next.IsComplete())
            finishSnapshot(entry, editor.get());
        else
            more = true;
    }
    if (more)
        FCopyTimer.start();
}

void TRecoveryKeeper::finishSnapshot(TEntry &entry, TEditor *editor)
{
    TLarge &large = *entry.Large;
    // The editor's state is taken now; its text is replaced by the copied snapshot and its
    // generation by the one fixed in startSnapshot.
    TJournalState state = editor->JournalState(false);
    state.Generation = large.NextGeneration;
    state.Text = large.Next.TakeSnapshot();
    FWriter.WriteSnapshot(entry.Path, std::move(state));
    // The log starts over with the generation record, followed by the edits noted while copying,
    // so a replay applies them on top of this snapshot.
    const QByteArray records = Journal::EncodeLogStart(large.NextGeneration) + large.Next.TakeRecords();
    FWriter.AppendLog(logPath(entry.Path), records, true);
    large.Generation = large.NextGeneration;
    // From here edits go only to Current, which starts at the snapshot's length; LogBytes restarts
    // as the base of the folding threshold in writeLarge.
    large.Current.BeginComplete(large.Next.Length());
    large.HasCurrent = true;
    large.Building = false;
    large.LogBytes = records.size();
    entry.Written = true;
}

void TRecoveryKeeper::writeLarge(TEntry &entry, TEditor *editor)
{
    // Resolved before the length check, or Current would trail the control by the pending
    // insertion's bytes.
    resolvePendingInsert(entry, editor);
    TEditorControl *se = controlOf(editor);
    if (!se)
        return;
    if (entry.Large->HasCurrent && entry.Large->Current.Length() != se->TextLength()) {
        // Lost track of the text (it was replaced whole): a new snapshot.
        entry.Large = std::make_unique<TLarge>();
    }
    TLarge &large = *entry.Large;
    if (!large.HasCurrent) {
        if (!large.Building)
            startSnapshot(entry, se->TextLength());
        return; // the finished snapshot carries these edits
    }
    if (!large.Current.HasRecords())
        return;
    // Each appended batch ends with a settings record under the snapshot's generation.
    TJournalState settings = editor->JournalState(false);
    settings.Generation = large.Generation;
    const QByteArray records = large.Current.TakeRecords() + Journal::EncodeLogSettings(settings);
    FWriter.AppendLog(logPath(entry.Path), records, false);
    // E.g. a 40 MiB text is folded once its log exceeds 16 MiB + 10 MiB = 26 MiB; no second
    // snapshot starts while one is building.
    large.LogBytes += records.size();
    // The log is folded into a new snapshot once replaying it would take long.
    if (!large.Building && large.LogBytes > (qint64(16) << 20) + large.Current.Length() / 4)
        startSnapshot(entry, large.Current.Length());
}

// Files are removed only if this entry wrote them; dropping Large makes a later write of a
// still-modified document start with a new snapshot.
void TRecoveryKeeper::removeJournal(TEntry &entry)
{
    if (entry.Written)
        FWriter.Remove({entry.Path, logPath(entry.Path)});
    entry.Written = false;
    entry.Large.reset();
}

void TRecoveryKeeper::NoteSaved(TEditor *editor)
{
    const auto it = FEntries.find(editor);
    if (it == FEntries.end() || FFrozen)
        return;
    // If the document is still modified after the save, its journal is written again on the next
    // pass rather than removed.
    if (editor->IsModified())
        markDirty(it->second);
    else
        removeJournal(it->second);
}

void TRecoveryKeeper::NoteClosed(TEditor *editor) { drop(editor); }

void TRecoveryKeeper::drop(TEditor *editor)
{
    const auto it = FEntries.find(editor);
    // While frozen, the entry and its files stay, so the next start restores them.
    if (it == FEntries.end() || FFrozen)
        return;
    removeJournal(it->second);
    FEntries.erase(it);
}

void TRecoveryKeeper::KeepSession(const QString &path, std::function<QByteArray()> capture)
{
    FSessionPath = path;
    FSessionCapture = std::move(capture);
    FSessionWritten.clear();
    NoteSessionChanged();
}

void TRecoveryKeeper::NoteSessionChanged()
{
    if (FFrozen || !FSessionCapture)
        return;
    FSessionDirty = true;
    if (!FTimer.isActive())
        FTimer.start(DelayMs);
}

void TRecoveryKeeper::writeSession()
{
    if (!FSessionDirty || !FSessionCapture)
        return;
    FSessionDirty = false;
    QByteArray text = FSessionCapture();
    // Caret moves that end where they began write nothing.
    if (text.isNull() || text == FSessionWritten)
        return;
    FSessionWritten = text;
    FWriter.WriteFile(FSessionPath, std::move(text));
}

bool TRecoveryKeeper::FinishSession()
{
    if (!FSessionCapture || FFrozen)
        return false;
    FSessionDirty = true;
    writeSession();
    FSessionCapture = nullptr;
    FWriter.WaitIdle();
    const QStringList errors = FWriter.TakeErrors();
    for (const QString &error : errors)
        qWarning("%s", qPrintable(error));
    return errors.isEmpty();
}

void TRecoveryKeeper::writeDirty()
{
    if (FFrozen)
        return;
    const TCostMeter meter(FCost);
    writeSession();
    for (auto it = FEntries.begin(); it != FEntries.end();) {
        TEntry &entry = it->second;
        const std::shared_ptr<TEditor> editor = entry.Editor.lock();
        if (!editor) {
            // Gone without closing: its journal stays for the next start.
            it = FEntries.erase(it);
            continue;
        }
        if (entry.Dirty && !editor->HoldsDecryptedText()) {
            entry.Dirty = false;
            TEditorControl *se = controlOf(editor.get());
            // A normal document that grew past LargeText switches to incremental journalling, and
            // writeLarge then starts its first snapshot.
            if (!entry.Large && se && se->TextLength() > LargeText)
                entry.Large = std::make_unique<TLarge>();
            if (!editor->IsModified())
                removeJournal(entry); // undone back to the saved text
            else if (entry.Large)
                writeLarge(entry, editor.get());
            else {
                // Below LargeText, the whole journal state is handed to the writer on each pass.
                FWriter.WriteSnapshot(entry.Path, editor->JournalState());
                entry.Written = true;
            }
        }
        ++it;
    }
    const QStringList errors = FWriter.TakeErrors();
    if (!errors.isEmpty() && DocumentHost)
        DocumentHost->ShowNotification(Tr("Recovery journal not written: %1").arg(errors.join(QStringLiteral("; "))));
}

void TRecoveryKeeper::FlushNow()
{
    // Stopped first so the timer cannot start another pass; the loop below calls
    // copySnapshotPieces until no entry rearms it.
    FTimer.stop();
    // A large snapshot still being copied is finished at once: ending now.
    while (FCopyTimer.isActive())
        copySnapshotPieces();
    writeDirty();
    FWriter.WaitIdle();
}

bool TRecoveryKeeper::IsSettled()
{
    // False while a change waits for FTimer or a snapshot is being copied; only when both are idle
    // does it wait for the writer.
    if (FTimer.isActive() || FCopyTimer.isActive())
        return false;
    FWriter.WaitIdle();
    return true;
}

void TRecoveryKeeper::EndCleanly()
{
    if (FFrozen)
        return;
    FTimer.stop();
    FCopyTimer.stop();
    FWriter.WaitIdle();
    // A document still open was not given up by the user: its journal stays.
    for (const auto &[key, entry] : FEntries)
        if (entry.Written && !entry.Editor.expired())
            return;
    FFolder.Remove();
}

void TRecoveryKeeper::setAside(const QString &path)
{
    // Damaged files go to FRoot/damaged, named after their folder and file, e.g.
    // <folder>-doc-2.kxj; an earlier file of that name is replaced.
    const QString aside = QDir(FRoot).filePath(QStringLiteral("damaged"));
    QDir().mkpath(aside);
    const QFileInfo info(path);
    const QString target = QDir(aside).filePath(info.dir().dirName() + QLatin1Char('-') + info.fileName());
    QFile::remove(target);
    // If the move fails, the file is deleted, so the next start does not read it again.
    if (!QFile::rename(path, target))
        QFile::remove(path);
}

bool TRecoveryKeeper::restoreFile(const QString &path, QString *name, QStringList *damaged)
{
    QFile file(path);
    // A file that is too large or unreadable counts as a failure, and the caller then sets the
    // journal aside as damaged.
    if (file.size() > MaxJournalSize || !file.open(QIODevice::ReadOnly))
        return false;
    Journal::TReadResult read = Journal::ReadSnapshot(file.readAll());
    file.close();
    if (!read.Ok || !EditorManager)
        return false;
    const QString log = logPath(path);
    QFile logFile(log);
    // A log that is missing, too large or unreadable is ignored, and the snapshot alone is
    // restored.
    if (logFile.exists() && logFile.size() <= MaxJournalSize && logFile.open(QIODevice::ReadOnly)) {
        // What made sense of a damaged log is kept; the log itself is set aside.
        QString error;
        if (!Journal::ApplyLog(read.State, logFile.readAll(), &error)) {
            logFile.close();
            setAside(log);
            *damaged << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(log), error);
        }
    }
    const std::shared_ptr<IEditor> created =
        EditorManager->CreateEditor(DocumentHost ? DocumentHost->DocumentArea() : nullptr, read.State.FileName, false);
    auto *editor = created && created->GetForm() ? created->GetForm()->Editor : nullptr;
    if (!editor)
        return false;
    editor->RestoreJournal(read.State);
    *name = editor->GetDisplayPath();
    // The journal becomes this instance's own, kept until the document is saved
    // or closed; a large one goes on with a new snapshot at its next edit.
    TEntry &entry = entryFor(editor);
    // QFile::rename does not overwrite, so any file at the entry's path is removed first.
    QFile::remove(entry.Path);
    if (QFile::rename(path, entry.Path)) {
        entry.Written = true;
        QFile::rename(log, logPath(entry.Path));
    } else {
        // If the journal could not be moved, the restored editor's journal is written afresh on
        // the next pass.
        markDirty(entry);
    }
    return true;
}

QStringList TRecoveryKeeper::RestoreOrphans(QStringList *damaged)
{
    QStringList restored;
    if (!FFolder.IsOpen())
        return restored;
    QStringList damagedHere;
    for (const QString &folder : TJournalFolder::OrphanCandidates(FRoot, FFolder.Path())) {
        TOrphanFolder orphan(folder);
        if (!orphan.IsLocked())
            continue;
        const QDir dir(folder);
        // Journals are read in name order, so doc-10.kxj comes before doc-2.kxj.
        for (const QString &fileName : dir.entryList({QLatin1Char('*') + JournalSuffix}, QDir::Files, QDir::Name)) {
            const QString path = dir.filePath(fileName);
            QString name;
            if (restoreFile(path, &name, &damagedHere)) {
                restored << name;
            } else {
                // A journal that could not be restored is set aside with its log and listed by its
                // native path.
                setAside(path);
                if (QFile::exists(logPath(path)))
                    setAside(logPath(path));
                damagedHere << QDir::toNativeSeparators(path);
            }
        }
        orphan.RemoveIfEmpty();
    }
    // damagedHere is collected even when damaged is null, because restoreFile writes into it
    // without a null check.
    if (damaged)
        *damaged << damagedHere;
    return restored;
}
