#pragma once

#include "recovery/JournalFormat.h"

#include <QHash>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Korvex {

// Writes journals on a thread of its own, in the order asked, so the window
// never waits for the disk. Snapshots go through the atomic-write helper; edit
// logs are appended and flushed.
class TJournalWriter {
public:
    TJournalWriter();
    ~TJournalWriter(); // finishes what was asked

    void WriteSnapshot(const QString &path, TJournalState state);
    // Starts the log anew when start is not empty, else appends.
    void AppendLog(const QString &path, QByteArray records, bool start);
    void Remove(const QStringList &paths);
    // Any other small file kept with the journals, replaced whole.
    void WriteFile(const QString &path, QByteArray bytes);
    // Blocks until everything asked so far is on disk.
    void WaitIdle();
    // Failures since the last call, each naming its file.
    QStringList TakeErrors();

    // The SHA-1 of a file's bytes when the file is still in the recorded
    // state; empty when it changed or cannot be read. Runs on any thread.
    static QByteArray HashIfUnchanged(const QString &path, const TFileIdentity &state);

private:
    void post(std::function<void()> job);
    void run();

    std::mutex FMutex;
    std::condition_variable FWake, FIdle;
    std::deque<std::function<void()>> FJobs;
    bool FBusy = false;
    bool FStop = false;
    QStringList FErrors;
    // Hashes already taken, by file and state: a file is read once, not on every pause.
    QHash<QString, TJournalDiskState> FHashed;
    std::thread FThread;
};

} // namespace Korvex
