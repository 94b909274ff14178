#include "search/QNFileFinder.h"

#include "encodings/Codepage.h"
#include "encodings/TextFile.h"
#include "encodings/Utf8.h"
#include "encodings/Utf8Scan.h"
#include "filetypes/QNMasks.h"
#include "platform/BackgroundThread.h"
#include "platform/Tr.h"
#include "search/SearchMatcher.h"
#include "search/SearchPattern.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvex {

namespace {

// Matches waiting for the UI beyond this make the workers wait: a search with
// millions of matches must not pile them all up in memory.
constexpr qsizetype PendingLimit = 200'000;
// A worker hands its matches over in batches of this size.
constexpr qsizetype BatchSize = 2048;
// Files the walk may find before the workers get to them.
constexpr qsizetype WalkAhead = 20'000;
// A match's excerpt starts this far before the match in a long line.
constexpr qsizetype ExcerptLead = 256;

// Characters in text[from, to): each valid UTF-8 sequence is one, each byte of
// an invalid one is one too (as the editor shows them).
qsizetype countChars(const char *text, qsizetype from, qsizetype to, bool validUtf8)
{
    const uchar *p = reinterpret_cast<const uchar *>(text) + from;
    const uchar *const end = reinterpret_cast<const uchar *>(text) + to;
    qsizetype n = 0;
    if (validUtf8) {
        for (; p < end; ++p)
            n += !Utf8::isCont(*p);
        return n;
    }
    while (p < end) {
        qint32 cp;
        p += Utf8::decode(p, end, cp, true);
        ++n;
    }
    return n;
}

// Moves a position forward to the start of a UTF-8 sequence (at most 3 bytes).
qsizetype sequenceStart(const char *text, qsizetype pos, qsizetype limit)
{
    for (int i = 0; i < 3 && pos < limit && Utf8::isCont(uchar(text[pos])); ++i)
        ++pos;
    return pos;
}

// A worker's reusable read buffer: grown to the largest file read, never shrunk
// below 1 MB, so reading 10,000 small files allocates once.
class TReadBuffer {
public:
    char *data() { return FData.get(); }
    void reserve(qsizetype size)
    {
        if (size <= FCapacity)
            return;
        FCapacity = std::max<qsizetype>(size, std::max<qsizetype>(FCapacity * 2, 1 << 20));
        FData.reset(new char[FCapacity]);
    }
    // A buffer for one huge file is released after it, not kept for the run.
    void trim()
    {
        if (FCapacity > (qsizetype(64) << 20)) {
            FData.reset();
            FCapacity = 0;
        }
    }

private:
    std::unique_ptr<char[]> FData;
    qsizetype FCapacity = 0;
};

enum class TReadResult { Ok, Skip, Failed };

// Reads a regular file with read(): no mapping (a file cut short by another
// program while mapped would kill us), no blocking open (a FIFO that replaced the
// file since the walk saw it is refused after the open, not waited on).
TReadResult readRegularFile(const QByteArray &path, TReadBuffer &buffer, qsizetype &size)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? TReadResult::Skip : TReadResult::Failed;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return TReadResult::Skip;
    }
    const qsizetype expected = qsizetype(st.st_size);
    buffer.reserve(expected + 1);
    size = 0;
    // What the file held when opened, no more: a file that keeps growing (a log)
    // does not keep the worker reading.
    while (size < expected) {
        const ssize_t got = ::read(fd, buffer.data() + size, size_t(expected - size));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return TReadResult::Failed;
        }
        if (got == 0)
            break;
        size += got;
    }
    ::close(fd);
    return TReadResult::Ok;
}

} // namespace

// One search: the walk, the workers and the queue of matches for the UI. Shared
// by the finder (UI thread) and the threads; the threads end before it goes.
class TQNFileFinder::TRun {
public:
    struct TJob {
        QByteArray path;
        QString name;
        const TFileSearchSource *source = nullptr;
        QList<TFileSearchInfo> pending;
        bool begun = false;
        bool done = false;
    };
    struct TEvent {
        enum Kind { Begin, Match, End } kind;
        TFileSearchInfo info; // Begin and End use info.FileName only
    };

    QPointer<TQNFileFinder> owner;
    std::shared_ptr<const TSearchPattern> pattern;
    TMaskList masks;
    QByteArray folder; // ends with "/"
    bool recursive = false;
    bool findInList = false;
    QList<TFileSearchSource> list;

    std::atomic<bool> stop{false};
    std::atomic<qint64> failed{0};

    std::mutex mutex;
    std::condition_variable jobsChanged; // a job was added or the walk ended
    std::condition_variable flowChanged; // the UI took matches or a job moved to the head
    std::deque<TJob> jobs;
    qsizetype firstJob = 0; // number of the job at jobs.front()
    qsizetype nextJob = 0;
    bool walkDone = false;
    std::deque<TEvent> events;
    qsizetype eventMatches = 0;
    bool finished = false;
    bool deliverPosted = false;

    std::thread thread; // TQNSearchThread: walks and runs the workers

    void Start(int workers)
    {
        thread = std::thread([this, workers] { searchThread(workers); });
    }
    void Join()
    {
        if (thread.joinable())
            thread.join();
    }

private:
    void searchThread(int workerCount)
    {
        // The workers started here inherit it.
        LowerCurrentThreadPriority();
        std::vector<std::thread> workers;
        for (int i = 0; i < workerCount; ++i)
            workers.emplace_back([this] { worker(); });
        if (findInList) {
            for (const TFileSearchSource &s : list)
                if (s.Snapshot)
                    addJob({}, s.FileName, &s);
                else
                    addJob(QFile::encodeName(s.FileName), s.FileName, nullptr);
        } else {
            QSet<QPair<quint64, quint64>> visited;
            walk(folder, visited);
        }
        {
            std::lock_guard lock(mutex);
            walkDone = true;
        }
        jobsChanged.notify_all();
        for (std::thread &w : workers)
            w.join();
        std::lock_guard lock(mutex);
        finished = true;
        postDeliver();
    }

    void addJob(QByteArray path, QString name, const TFileSearchSource *source)
    {
        {
            // A walk far ahead of the workers only holds names in memory.
            std::unique_lock lock(mutex);
            flowChanged.wait(lock, [&] { return stop || jobs.size() < size_t(WalkAhead); });
            TJob &job = jobs.emplace_back();
            job.path = std::move(path);
            job.name = std::move(name);
            job.source = source;
        }
        jobsChanged.notify_one();
    }

    // Entries sorted by name (bytes, exactly) in each folder, so a walk gives the
    // same order every time; subfolders are walked where they sort.
    void walk(const QByteArray &dir, QSet<QPair<quint64, quint64>> &visited)
    {
        if (stop)
            return;
        const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return;
        struct stat st;
        // Links to folders are not followed; this still catches a folder met
        // twice through bind mounts.
        if (::fstat(fd, &st) != 0 || visited.contains({quint64(st.st_dev), quint64(st.st_ino)})) {
            ::close(fd);
            return;
        }
        visited.insert({quint64(st.st_dev), quint64(st.st_ino)});
        DIR *d = ::fdopendir(fd);
        if (!d) {
            ::close(fd);
            return;
        }
        struct TEntry {
            QByteArray name;
            bool folder;
        };
        std::vector<TEntry> entries;
        while (const dirent *e = ::readdir(d)) {
            if (stop)
                break;
            const char *n = e->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            unsigned char type = e->d_type;
            if (type == DT_UNKNOWN || type == DT_LNK) {
                // A link counts as what it points to, but only a file behind it is
                // taken: folders behind links are not descended into.
                struct stat es;
                if (::fstatat(fd, n, &es, 0) != 0 || !S_ISREG(es.st_mode)) {
                    if (type == DT_UNKNOWN && ::fstatat(fd, n, &es, AT_SYMLINK_NOFOLLOW) == 0
                        && S_ISDIR(es.st_mode))
                        type = DT_DIR;
                    else
                        continue;
                } else {
                    type = DT_REG;
                }
            }
            if (type == DT_REG && masks.Matches(QFile::decodeName(n)))
                entries.push_back({QByteArray(n), false});
            else if (type == DT_DIR && recursive)
                entries.push_back({QByteArray(n), true});
            // FIFOs, sockets and devices are never opened.
        }
        ::closedir(d);
        std::sort(entries.begin(), entries.end(),
                  [](const TEntry &a, const TEntry &b) { return a.name < b.name; });
        for (const TEntry &e : entries) {
            if (stop)
                return;
            if (e.folder) {
                walk(dir + e.name + '/', visited);
            } else {
                QByteArray path = dir + e.name;
                QString name = QFile::decodeName(path);
                addJob(std::move(path), std::move(name), nullptr);
            }
        }
    }

    void worker()
    {
        TSearchMatcher matcher(pattern);
        TReadBuffer buffer;
        for (;;) {
            TJob *job = nullptr;
            {
                std::unique_lock lock(mutex);
                jobsChanged.wait(lock, [&] { return stop || walkDone || nextJob - firstJob < qsizetype(jobs.size()); });
                if (stop)
                    return;
                if (nextJob - firstJob >= qsizetype(jobs.size()))
                    return; // the walk is done and every job taken
                job = &jobs[size_t(nextJob - firstJob)];
                ++nextJob;
            }
            searchJob(*job, matcher, buffer);
            std::lock_guard lock(mutex);
            job->done = true;
            publish();
        }
    }

    void searchJob(TJob &job, TSearchMatcher &matcher, TReadBuffer &buffer)
    {
        QByteArray decoded;
        QByteArrayView text;
        bool valid = true;
        if (job.source) {
            text = job.source->Text;
            valid = ScanUtf8(text).valid;
        } else {
            qsizetype size = 0;
            switch (readRegularFile(job.path, buffer, size)) {
            case TReadResult::Skip:
                return;
            case TReadResult::Failed:
                ++failed;
                return;
            case TReadResult::Ok:
                break;
            }
            const QByteArrayView bytes(buffer.data(), size);
            if (HasUtf8Mark(bytes)) {
                text = bytes.sliced(3);
                valid = ScanUtf8(text).valid;
            } else if (!ReadUtf16Mark(bytes) && ScanUtf8(bytes).valid) {
                text = bytes;
            } else {
                // UTF-16, or 8-bit text: read as "Autoselect" opens it, so a
                // Windows-1251, 866 or KOI8-R file is searched as Cyrillic text.
                decoded = DecodeTextFile(QByteArray(bytes.data(), bytes.size()), 65535).text;
                text = decoded;
                valid = ScanUtf8(text).valid;
            }
            buffer.trim();
        }
        scan(job, matcher, text, valid);
    }

    void scan(TJob &job, TSearchMatcher &matcher, QByteArrayView text, bool valid)
    {
        QList<TFileSearchInfo> batch;
        qsizetype lineStart = -1, countedTo = 0, countedChars = 0;
        QString lineText; // the current line when it is short enough to keep whole
        const char *const data = text.data();
        const auto onHit = [&](const TSearchHit &h) {
            if (h.LineStart != lineStart) {
                lineStart = h.LineStart;
                countedTo = h.LineStart;
                countedChars = 0;
                lineText = h.LineEnd - h.LineStart <= FileSearchExcerptBytes
                    ? QString::fromUtf8(data + h.LineStart, h.LineEnd - h.LineStart)
                    : QString();
            }
            // Matches of a line come in order: count on from the previous one, so a
            // huge line with many matches is counted once, not once per match.
            countedChars += countChars(data, countedTo, h.Start, valid);
            countedTo = h.Start;
            TFileSearchInfo info;
            info.FileName = job.name;
            info.Line = int(h.Line + 1);
            info.Column = int(countedChars + 1);
            info.Length = int(countChars(data, h.Start, h.Start + h.Length, valid));
            if (h.LineEnd - h.LineStart <= FileSearchExcerptBytes) {
                info.Text = lineText;
            } else {
                qsizetype from = std::max(h.LineStart, h.Start - ExcerptLead);
                from = sequenceStart(data, from, h.Start);
                qsizetype to = std::min(h.LineEnd, from + FileSearchExcerptBytes);
                while (to < h.LineEnd && to > from && Utf8::isCont(uchar(data[to])))
                    --to;
                info.Text = QString::fromUtf8(data + from, to - from);
                info.TextColumn = info.Column - int(countChars(data, from, h.Start, valid));
            }
            batch.append(std::move(info));
            if (batch.size() >= BatchSize)
                handOver(job, batch);
            return !stop.load(std::memory_order_relaxed);
        };
        if (matcher.ScanAll(text, onHit) == TSearchResult::Error)
            ++failed; // a limit was hit: the file's remaining matches are unknown
        handOver(job, batch);
    }

    // Moves a worker's matches to its job and on towards the UI, waiting while too
    // many are queued.
    void handOver(TJob &job, QList<TFileSearchInfo> &batch)
    {
        if (batch.isEmpty())
            return;
        std::unique_lock lock(mutex);
        job.pending.append(std::move(batch));
        batch.clear();
        publish();
        flowChanged.wait(lock, [&] {
            return stop || eventMatches + job.pending.size() < PendingLimit;
        });
    }

    // Under the lock: moves the head jobs' matches to the UI queue in order, and
    // retires the head jobs that are done.
    void publish()
    {
        bool moved = false;
        while (!jobs.empty()) {
            TJob &head = jobs.front();
            if (!head.pending.isEmpty()) {
                if (!head.begun) {
                    events.push_back({TEvent::Begin, {head.name, {}, 0, 0, 0, 1}});
                    head.begun = true;
                }
                for (TFileSearchInfo &m : head.pending)
                    events.push_back({TEvent::Match, std::move(m)});
                eventMatches += head.pending.size();
                head.pending.clear();
                moved = true;
            }
            if (!head.done)
                break;
            if (head.begun) {
                events.push_back({TEvent::End, {head.name, {}, 0, 0, 0, 1}});
                moved = true;
            }
            jobs.pop_front();
            ++firstJob;
        }
        if (moved)
            postDeliver();
        flowChanged.notify_all();
    }

public:
    // Under the lock: asks the UI thread to take what is queued, once.
    void postDeliver()
    {
        if (deliverPosted || !owner)
            return;
        deliverPosted = true;
        QMetaObject::invokeMethod(owner.data(), "Deliver", Qt::QueuedConnection);
    }
};

TQNFileFinder::TQNFileFinder(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<TFileSearchInfo>();
}

TQNFileFinder::~TQNFileFinder()
{
    if (FRun) {
        blockSignals(true);
        Stop();
    }
}

QString TQNFileFinder::CheckPattern(const QString &text, bool caseSensitive, bool wholeWords, bool regExp,
                                   bool anyLayout)
{
    if (text.isEmpty())
        return Tr("Nothing to search for.");
    TSearchPattern::TError error;
    TSearchPatternOptions options;
    options.CaseSensitive = caseSensitive;
    options.WholeWords = wholeWords;
    options.RegExp = regExp;
    options.AnyLayout = anyLayout && !regExp;
    if (TSearchPattern::Compile(text, options, &error))
        return {};
    return Tr("Invalid regular expression at %1: %2").arg(error.Offset + 1).arg(error.Message);
}

QString TQNFileFinder::CheckMask(const QString &mask)
{
    return TMaskList::Compile(mask.isEmpty() ? QStringLiteral("*.*") : mask).error();
}

bool TQNFileFinder::Start(QString *error)
{
    Stop();
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    TSearchPatternOptions options;
    options.CaseSensitive = CaseSensitive;
    options.WholeWords = WholeWords;
    options.RegExp = RegExp;
    options.AnyLayout = AnyLayout && !RegExp;
    TSearchPattern::TError patternError;
    auto pattern = TSearchPattern::Compile(SearchString, options, &patternError);
    if (!pattern)
        return fail(CheckPattern(SearchString, CaseSensitive, WholeWords, RegExp));
    TMaskList masks = TMaskList::Compile(Mask.isEmpty() ? QStringLiteral("*.*") : Mask,
                                         TMaskDot::TrailingDotStarOptional);
    if (!masks.ok())
        return fail(masks.error());

    auto run = std::make_shared<TRun>();
    run->owner = this;
    run->pattern = std::move(pattern);
    run->masks = std::move(masks);
    run->recursive = Recursive;
    run->findInList = FindInList && !FileList.isEmpty();
    run->list = FileList;
    QString folder = Folder.isEmpty() ? QStringLiteral(".") : Folder;
    folder = QFileInfo(folder).absoluteFilePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    run->folder = QFile::encodeName(folder);

    FResultCount = 0;
    FFailedCount = 0;
    FRun = run;
    FEnabled = true;
    run->Start(std::clamp(QThread::idealThreadCount(), 1, 8));
    return true;
}

void TQNFileFinder::Stop()
{
    const std::shared_ptr<TRun> run = std::move(FRun);
    if (!run)
        return;
    {
        std::lock_guard lock(run->mutex);
        run->stop = true;
    }
    run->jobsChanged.notify_all();
    run->flowChanged.notify_all();
    run->Join();
    FFailedCount = run->failed;
    FEnabled = false;
    emit Terminated();
}

void TQNFileFinder::Deliver()
{
    const std::shared_ptr<TRun> run = FRun;
    if (!run)
        return;
    QElapsedTimer timer;
    timer.start();
    std::vector<TRun::TEvent> slice;
    for (;;) {
        bool finished = false;
        {
            std::lock_guard lock(run->mutex);
            const size_t n = std::min<size_t>(run->events.size(), 512);
            slice.clear();
            for (size_t i = 0; i < n; ++i) {
                slice.push_back(std::move(run->events.front()));
                run->events.pop_front();
                if (slice.back().kind == TRun::TEvent::Match)
                    --run->eventMatches;
            }
            if (n == 0) {
                run->deliverPosted = false;
                finished = run->finished;
            }
        }
        run->flowChanged.notify_all();
        if (slice.empty()) {
            if (finished)
                finish();
            return;
        }
        for (TRun::TEvent &e : slice) {
            switch (e.kind) {
            case TRun::TEvent::Begin:
                emit BeginFile(e.info.FileName);
                break;
            case TRun::TEvent::Match:
                ++FResultCount;
                emit Find(e.info);
                break;
            case TRun::TEvent::End:
                emit EndFile(e.info.FileName);
                break;
            }
            if (FRun != run)
                return; // a handler stopped this search
        }
        if (timer.elapsed() >= DeliverySliceMs) {
            // Let the window paint and take input; the rest comes next turn.
            QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
            return;
        }
    }
}

void TQNFileFinder::finish()
{
    const std::shared_ptr<TRun> run = std::move(FRun);
    run->Join();
    FFailedCount = run->failed;
    FEnabled = false;
    emit Terminated();
}

} // namespace Korvex
