/*
 * Reads a folder off the window's thread and streams it back in sorted batches. List gives each
 * request a ticket and a shared cancel flag, then a pool worker runs ReadFolder and emits Batch
 * for each slice, followed by one Finished. The flag is shared with the worker, so Cancel can drop
 * it from FCancel while the worker still sees it set and stops emitting.
 */
#include "projects/FolderLister.h"

#include "platform/Tr.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

bool FolderEntryLess(const TFolderEntry &a, const TFolderEntry &b)
{
    // Folders come before everything else; within each kind, names compare ignoring case first.
    // Names equal apart from case fall back to code-unit order, so "A" comes before "a".
    if (a.folder != b.folder)
        return a.folder;
    const int byLetters = a.name.compare(b.name, Qt::CaseInsensitive);
    if (byLetters != 0)
        return byLetters < 0;
    return a.name < b.name;
}

TFolderLister::TFolderLister(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<TFolderEntries>();
    // Folders of one tree are read one or two at a time; more threads only fight
    // over the same disk.
    FPool.setMaxThreadCount(2);
    // Finished is emitted on a worker, so this removal is queued and runs on this object's thread,
    // the same thread as List and Cancel.
    connect(this, &TFolderLister::Finished, this, [this](quint64 ticket) { FCancel.remove(ticket); });
}

TFolderLister::~TFolderLister()
{
    // Every running listing is told to stop before waiting, so the wait is only as long as each
    // worker's next check.
    for (const auto &flag : std::as_const(FCancel))
        flag->store(true);
    FPool.waitForDone();
}

TFolderLister::TResult TFolderLister::ReadFolder(const QString &folder, const TMaskList &mask,
                                                 const std::atomic_bool *cancel)
{
    TResult result;
    const QFileInfo info(folder);
    if (!info.isDir()) {
        result.error = Korvex::Tr("Folder \"%1\" does not exist.").arg(folder);
        return result;
    }
    if (!info.isReadable() || !info.isExecutable()) {
        result.error = Korvex::Tr("Folder \"%1\" cannot be read.").arg(folder);
        return result;
    }
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        // The flag is checked before each entry. A cancelled read returns what it has with no
        // error, and List then emits nothing for it.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return result;
        const QFileInfo entry = it.nextFileInfo();
        const bool isFolder = entry.isDir();
        const QString name = entry.fileName();
        // Folders are kept whatever the mask, so the tree can still be browsed.
        if (!isFolder && !mask.Matches(name))
            continue;
        result.entries.append(TFolderEntry{name, isFolder});
    }
    std::sort(result.entries.begin(), result.entries.end(), FolderEntryLess);
    return result;
}

quint64 TFolderLister::List(const QString &folder, const TMaskList &mask, int batchSize)
{
    // Tickets start at 1, leaving 0 free to mean "no listing" to callers.
    const quint64 ticket = ++FNextTicket;
    auto cancel = std::make_shared<std::atomic_bool>(false);
    FCancel.insert(ticket, cancel);
    batchSize = std::max(1, batchSize);
    FPool.start([this, ticket, cancel, folder, mask, batchSize] {
        const TResult result = ReadFolder(folder, mask, cancel.get());
        // Cancellation is checked between batches, so at most one batch is emitted after Cancel.
        for (qsizetype from = 0; from < result.entries.size() && !cancel->load(); from += batchSize)
            emit Batch(ticket, result.entries.mid(from, batchSize));
        if (!cancel->load())
            emit Finished(ticket, result.error);
    });
    return ticket;
}

void TFolderLister::Cancel(quint64 ticket)
{
    if (const auto flag = FCancel.take(ticket))
        flag->store(true);
}
