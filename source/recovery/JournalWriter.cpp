/*
 * Runs journal writes as jobs on one worker thread, in the order they were posted. Each public
 * call wraps its work in a lambda and hands it to post, and run takes the jobs one by one. FMutex
 * guards the queue, FBusy, FStop and FErrors, and WaitIdle waits on FIdle until the queue is empty
 * and no job is running. Failures are kept as messages for TakeErrors, not reported when they
 * happen. FHashed is only used inside jobs, so only the worker thread touches it.
 */
#include "recovery/JournalWriter.h"

#include "platform/AtomicFile.h"
#include "platform/FileIdentity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace Korvex {

namespace {

// A write may take only part of the bytes, so this loops on the rest and retries a write that a
// signal interrupted.
bool writeAll(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t n = ::write(fd, bytes.data(), size_t(bytes.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes = bytes.sliced(n);
    }
    return true;
}

} // namespace

// FThread is the last member declared, so the mutex, queue and flags are built before run starts
// using them.
TJournalWriter::TJournalWriter() : FThread([this] { run(); }) {}

// run returns only when FStop is set and the queue is empty, so the jobs still queued are all done
// before join returns.
TJournalWriter::~TJournalWriter()
{
    {
        std::lock_guard lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TJournalWriter::post(std::function<void()> job)
{
    {
        std::lock_guard lock(FMutex);
        FJobs.push_back(std::move(job));
    }
    FWake.notify_one();
}

void TJournalWriter::run()
{
    std::unique_lock lock(FMutex);
    for (;;) {
        // The predicate also covers spurious wakeups and a notify that came before the wait.
        FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
        if (FJobs.empty()) {
            if (FStop)
                return;
            continue;
        }
        std::function<void()> job = std::move(FJobs.front());
        FJobs.pop_front();
        // FBusy keeps WaitIdle waiting while a job runs with the lock released, even though the
        // queue already looks empty.
        FBusy = true;
        lock.unlock();
        job();
        job = nullptr; // the state it holds goes here, not under the lock
        lock.lock();
        FBusy = false;
        // Idle waiters are woken only once the queue has drained, not after each job.
        if (FJobs.empty())
            FIdle.notify_all();
    }
}

void TJournalWriter::WaitIdle()
{
    std::unique_lock lock(FMutex);
    // Returns at once when nothing is queued or running.
    FIdle.wait(lock, [this] { return FJobs.empty() && !FBusy; });
}

QStringList TJournalWriter::TakeErrors()
{
    std::lock_guard lock(FMutex);
    return std::exchange(FErrors, {});
}

QByteArray TJournalWriter::HashIfUnchanged(const QString &path, const TFileIdentity &state)
{
    // The identity is checked before reading and again after, so a file changed at either point
    // yields an empty hash.
    if (!state.Exists || TFileIdentity::Of(path) != state || !QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file))
        return {};
    // A write racing the read leaves a hash of neither state.
    return TFileIdentity::Of(path) == state ? hash.result() : QByteArray();
}

void TJournalWriter::WriteSnapshot(const QString &path, TJournalState state)
{
    post([this, path, state = std::move(state)]() mutable {
        // Only a saved file with no known hash is hashed. A hash is reused while the file keeps
        // the identity it had when it was hashed. Any other result, even an empty one, replaces
        // the entry.
        if (state.Disk && state.Disk->Hash.isEmpty() && !state.FileName.isEmpty()) {
            const auto known = FHashed.constFind(state.FileName);
            if (known != FHashed.constEnd() && !known->Hash.isEmpty() && known->Identity == state.Disk->Identity)
                state.Disk->Hash = known->Hash;
            else {
                state.Disk->Hash = HashIfUnchanged(state.FileName, state.Disk->Identity);
                FHashed.insert(state.FileName, *state.Disk);
            }
        }
        const WriteResult written = WriteFileAtomic(
            path, [&state](const TPieceWriter &write) { Journal::EncodeSnapshot(state, write); });
        if (!written.ok) {
            std::lock_guard lock(FMutex);
            FErrors << written.error;
        }
    });
}

void TJournalWriter::AppendLog(const QString &path, QByteArray records, bool start)
{
    post([this, path, records = std::move(records), start] {
        const QByteArray name = QFile::encodeName(path);
        // start truncates the log, so its records replace any earlier log. Otherwise O_APPEND adds
        // them at the end. A newly created file is readable only by its owner.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | (start ? O_TRUNC : O_APPEND), 0600);
        // The job counts as done only once fdatasync has put the data on disk. A failed open,
        // write or sync is reported as an error.
        const bool ok = fd >= 0 && writeAll(fd, records) && ::fdatasync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok) {
            std::lock_guard lock(FMutex);
            FErrors << QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        }
    });
}

void TJournalWriter::WriteFile(const QString &path, QByteArray bytes)
{
    post([this, path, bytes = std::move(bytes)] {
        const WriteResult written = WriteFileAtomic(path, bytes);
        if (!written.ok) {
            std::lock_guard lock(FMutex);
            FErrors << written.error;
        }
    });
}

void TJournalWriter::Remove(const QStringList &paths)
{
    // A path that cannot be removed is silently skipped.
    post([paths] {
        for (const QString &path : paths)
            QFile::remove(path);
    });
}

} // namespace Korvex
