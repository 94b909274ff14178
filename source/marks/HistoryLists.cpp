/*
 * Keeps the three position lists in memory, mirrors each change to its file through a one-thread
 * pool, then asks the other instances to re-load. Every change goes through store, which emits
 * Changed and either writes at once or, inside a batch, marks the list dirty until the outermost
 * EndBatch. write takes the list's text before queuing the write. notifyAfterWrites queues a task
 * behind those writes that posts deliverNotify back to this object's thread, so OnNotify runs only
 * after the queued writes have finished. The first instance made becomes the global HistoryLists.
 */
#include "marks/HistoryLists.h"

#include "platform/AtomicFile.h"
#include "settings/AppXmlStorage.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

namespace {

// Indexed by TKind, so the order must match the enum.
const char *const FileNames[THistoryLists::KindCount] = {"history.cfg", "favorites.cfg", "projects.cfg"};

} // namespace

THistoryLists::THistoryLists(QObject *parent)
    : QObject(parent)
    , FWriter(new QThreadPool(this))
{
    // One writer keeps the writes of a file in the order of the changes.
    FWriter->setMaxThreadCount(1);
    // Only the first instance registers itself; later ones leave the global as it is.
    if (!HistoryLists)
        HistoryLists = this;
}

THistoryLists::~THistoryLists()
{
    // The pool's tasks finish before the object goes away.
    FWriter->waitForDone();
    if (HistoryLists == this)
        HistoryLists = nullptr;
}

void THistoryLists::SetFolder(const QString &folder)
{
    FFolder = folder;
}

QString THistoryLists::FileName(TKind kind) const
{
    // Without a folder the path is empty, and LoadAll and write then skip the list.
    if (FFolder.isEmpty())
        return {};
    return QDir(FFolder).filePath(QString::fromLatin1(FileNames[kind]));
}

const THistoryMarkItem *THistoryLists::Find(TKind kind, const QString &fileName) const
{
    const int i = FLists[kind].IndexOf(fileName);
    // A pointer into the list, valid until the list next changes.
    return i >= 0 ? &FLists[kind].Items[i] : nullptr;
}

void THistoryLists::LoadAll()
{
    // Lets this instance's pending writes finish, so it does not read a file it is still writing.
    WaitForWrites();
    for (int k = 0; k < KindCount; ++k) {
        const TKind kind = TKind(k);
        FDamagedCopies[k].clear();
        const QString path = FileName(kind);
        if (path.isEmpty())
            continue;
        const QStringList before = FLists[k].FileNames();
        if (FLists[k].LoadFromFile(path) == THistoryMarks::TLoadResult::Damaged)
            setAside(kind);
        // Changed is emitted only when the file names differ from before the load.
        if (FLists[k].FileNames() != before)
            emit Changed(k);
    }
}

// The damaged file moves out of the way: a later write cannot replace it, and the
// next re-load (every instance re-loads on each change) finds nothing to set aside.
void THistoryLists::setAside(TKind kind)
{
    const QString path = FileName(kind);
    const QString aside = Korvex::TAppXmlStorage::NextDamagedName(path);
    // If the rename fails, no damaged copy is reported for this list.
    if (QFile::rename(path, aside))
        FDamagedCopies[kind] = aside;
}

void THistoryLists::Record(TKind kind, const THistoryMarkItem &item)
{
    // The whole item replaces the found or inserted entry, and only then is the time stamped.
    THistoryMarkItem &entry = FLists[kind].FindOrInsert(item.Filename);
    entry = item;
    entry.DateTime = THistoryMarkItem::Now();
    store(kind);
}

bool THistoryLists::Remove(TKind kind, const QString &fileName)
{
    THistoryMarks &list = FLists[kind];
    int i = list.IndexOf(fileName);
    // The case-insensitive scan runs only when the exact lookup fails; the first match is taken.
    for (int j = 0; i < 0 && j < list.Count(); ++j)
        if (list.Items[j].Filename.compare(fileName, Qt::CaseInsensitive) == 0)
            i = j;
    if (i < 0)
        return false;
    list.Items.removeAt(i);
    store(kind);
    return true;
}

void THistoryLists::Clear(TKind kind)
{
    FLists[kind].Items.clear();
    store(kind);
}

void THistoryLists::store(TKind kind)
{
    // Changed is emitted at once, even inside a batch; only the write and the notification wait.
    emit Changed(kind);
    if (FBatch > 0) {
        FDirty[kind] = true;
        FNotifyPending = true;
        return;
    }
    write(kind);
    notifyAfterWrites();
}

// A list that cannot be written stays as it is in memory; the next change tries again.
void THistoryLists::write(TKind kind)
{
    const QString path = FileName(kind);
    if (path.isEmpty())
        return;
    // The text is captured by value now, so later changes do not alter this write; a failed write
    // is ignored.
    FWriter->start([path, bytes = FLists[kind].ToText()] { (void)Korvex::WriteFileAtomic(path, bytes); });
}

void THistoryLists::notifyAfterWrites()
{
    // While one notification is queued, later changes add none.
    if (FNotifyQueued)
        return;
    FNotifyQueued = true;
    // The task runs on the pool thread after every write queued before it, and posts deliverNotify
    // to this object's thread.
    FWriter->start([this] { QMetaObject::invokeMethod(this, &THistoryLists::deliverNotify, Qt::QueuedConnection); });
}

void THistoryLists::deliverNotify()
{
    // The flag prevents a double call: WaitForWrites may already have delivered the notification
    // that a posted call also carries.
    if (!FNotifyQueued)
        return;
    FNotifyQueued = false;
    if (OnNotify)
        OnNotify();
}

void THistoryLists::WaitForWrites()
{
    FWriter->waitForDone();
    deliverNotify();
}

void THistoryLists::BeginBatch()
{
    ++FBatch;
}

void THistoryLists::EndBatch()
{
    // An unmatched EndBatch is ignored, and nested batches return until the outermost one ends.
    if (FBatch == 0 || --FBatch > 0)
        return;
    for (int k = 0; k < KindCount; ++k) {
        if (!FDirty[k])
            continue;
        FDirty[k] = false;
        // Each dirty list is written once, however many changes it had in the batch.
        write(TKind(k));
    }
    if (FNotifyPending) {
        FNotifyPending = false;
        notifyAfterWrites();
    }
}
