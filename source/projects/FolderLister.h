#pragma once

#include "filetypes/QNMasks.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>

// One name of a folder listing: a subfolder (links to folders count as folders)
// or anything else.
struct TFolderEntry {
    QString name;
    bool folder = false;
    bool operator==(const TFolderEntry &other) const = default;
};
using TFolderEntries = QList<TFolderEntry>;
Q_DECLARE_METATYPE(TFolderEntries)

// The order of the explorer: folders before the rest, each by name ignoring case,
// names that differ only in case in a fixed order.
bool FolderEntryLess(const TFolderEntry &a, const TFolderEntry &b);

// Reads folders on worker threads, so that a folder of a hundred thousand names
// never holds the window. A listing keeps every folder and the other names that
// match the mask, sorted, and arrives in batches of that order followed by one
// Finished. Each request has a ticket; a cancelled ticket sends nothing more.
class TFolderLister : public QObject {
    Q_OBJECT
public:
    explicit TFolderLister(QObject *parent = nullptr);
    // Cancels what runs and waits for the workers, so no listing outlives it.
    ~TFolderLister() override;

    quint64 List(const QString &folder, const TMaskList &mask, int batchSize = 4096);
    void Cancel(quint64 ticket);

    // The listing of a folder on the calling thread (what a worker does).
    struct TResult {
        TFolderEntries entries;
        QString error; // names the folder, ready to show
    };
    static TResult ReadFolder(const QString &folder, const TMaskList &mask, const std::atomic_bool *cancel = nullptr);

signals:
    void Batch(quint64 ticket, const TFolderEntries &entries);
    void Finished(quint64 ticket, const QString &error);

private:
    QThreadPool FPool;
    quint64 FNextTicket = 0;
    QHash<quint64, std::shared_ptr<std::atomic_bool>> FCancel;
};
