#include "search/FindAllScan.h"

#include "platform/BackgroundThread.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace Korvex {

namespace {

// A batch goes to the window after this many results or this much time, whichever comes first.
constexpr std::size_t BatchLines = 2048;
constexpr qint64 BatchMilliseconds = 40;
// How long one delivery may hold the window before the rest waits for the next turn.
constexpr qint64 DeliverySliceMs = 15;

bool isContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// Bytes of the character at p (a valid sequence), or 1 for an invalid byte.
qsizetype charLength(const uchar *p, const uchar *end)
{
    const uchar c = p[0];
    const qsizetype left = end - p;
    if (c >= 0xC2 && c <= 0xDF)
        return left >= 2 && isContinuation(p[1]) ? 2 : 1;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !isContinuation(p[1]) || !isContinuation(p[2]))
            return 1;
        if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))
            return 1; // overlong, or a surrogate
        if (c == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
            return 1; // U+FFFE, U+FFFF
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]))
            return 1;
        if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))
            return 1; // overlong, or past U+10FFFF
        if ((p[1] & 0x0F) == 0x0F && p[2] == 0xBF && (p[3] == 0xBE || p[3] == 0xBF))
            return 1; // the last two code points of a plane
        return 4;
    }
    return 1;
}

// Steps back to the first byte of the character holding pos.
qsizetype charStart(QByteArrayView text, qsizetype pos)
{
    while (pos > 0 && pos < text.size() && isContinuation(uchar(text[pos])))
        --pos;
    return pos;
}

} // namespace

int TFindAllScan::CharCount(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *end = p + bytes.size();
    int n = 0;
    while (p < end) {
        p += *p < 0x80 ? 1 : charLength(p, end);
        ++n;
    }
    return n;
}

TFindAllScan::TFindAllScan(std::shared_ptr<const TSearchPattern> pattern, qsizetype size, qsizetype from,
                           qsizetype to, QObject *parent)
    : QObject(parent)
    , FPattern(std::move(pattern))
    , FFrom(from)
    , FTo(to)
    , FSize(size)
{
}

TFindAllScan::~TFindAllScan()
{
    Stop();
}

void TFindAllScan::Start(TCopyFunction copyText, TBatchFunction onBatch, TEndFunction onFinished)
{
    Q_ASSERT(!FThread);
    FCopyText = std::move(copyText);
    FOnBatch = std::move(onBatch);
    FOnFinished = std::move(onFinished);
    FThread = QThread::create([this] { run(); });
    FThread->start();
}

void TFindAllScan::Stop()
{
    FStop = true;
    FTextCopied.release(); // a worker waiting for the text gives up
    if (FThread) {
        FThread->wait();
        delete FThread;
        FThread = nullptr;
    }
    FDone = true;
}

bool TFindAllScan::IsRunning() const
{
    return FThread && !FDone;
}

void TFindAllScan::postDeliver()
{
    QMetaObject::invokeMethod(this, &TFindAllScan::deliver, Qt::QueuedConnection);
}

void TFindAllScan::post(std::vector<TFoundLine> &&batch)
{
    // One delivery request at a time: a window that falls behind takes the
    // waiting batches in slices instead of one long run of queued events.
    std::lock_guard lock(FMutex);
    FPending.push_back(std::move(batch));
    if (!FDeliverPosted) {
        FDeliverPosted = true;
        postDeliver();
    }
}

void TFindAllScan::deliver()
{
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        if (FStop || FDone)
            return;
        std::vector<TFoundLine> batch;
        bool finished = false;
        {
            std::lock_guard lock(FMutex);
            if (FPending.empty()) {
                FDeliverPosted = false;
                finished = FWorkerDone;
            } else {
                batch = std::move(FPending.front());
                FPending.pop_front();
            }
        }
        if (batch.empty()) {
            if (finished) {
                FDone = true;
                if (FOnFinished)
                    FOnFinished(FEnd);
            }
            return;
        }
        if (FOnBatch)
            FOnBatch(std::move(batch));
        if (slice.elapsed() >= DeliverySliceMs) {
            postDeliver(); // still marked as posted
            return;
        }
    }
}

void TFindAllScan::copyText()
{
    if (!FStop)
        FHaveText = FCopyText && FCopyText(FText, FFrom, FTo);
    FTextCopied.release();
}

void TFindAllScan::run()
{
    LowerCurrentThreadPriority();
    // The buffer's pages are touched here, so the copy in the window is a plain memcpy.
    FText = QByteArray(FSize, '\0');
    QMetaObject::invokeMethod(this, &TFindAllScan::copyText, Qt::QueuedConnection);
    FTextCopied.acquire();
    if (FStop)
        return;
    if (!FHaveText) {
        std::lock_guard lock(FMutex);
        FEnd.TextGone = true;
        FWorkerDone = true;
        FDeliverPosted = true;
        postDeliver();
        return;
    }
    TSearchMatcher matcher(FPattern);
    const QByteArrayView text(FText);
    std::vector<TFoundLine> batch;
    QElapsedTimer sincePost;
    sincePost.start();
    TEnd end;
    qsizetype lineStart = -1;
    QByteArray lineText;
    // The column of the previous match: the next one on its line counts on from
    // there, so many matches on one long line cost one pass over it.
    qsizetype columnLine = -1, columnAt = 0;
    int lastColumn = 0;
    const TSearchResult r = matcher.ScanAll(
        text,
        [&](const TSearchHit &hit) {
            if (FStop.load(std::memory_order_relaxed))
                return false;
            ++end.Count;
            TFoundLine found;
            found.Line = int(hit.Line) + 1;
            found.Column = hit.LineStart == columnLine
                ? lastColumn + CharCount(text.sliced(columnAt, hit.Start - columnAt))
                : 1 + CharCount(text.sliced(hit.LineStart, hit.Start - hit.LineStart));
            columnLine = hit.LineStart;
            columnAt = hit.Start;
            lastColumn = found.Column;
            found.Length = CharCount(text.sliced(hit.Start, hit.Length));
            if (hit.LineEnd - hit.LineStart <= MaxResultLine) {
                if (hit.LineStart != lineStart) {
                    lineStart = hit.LineStart;
                    lineText = text.sliced(hit.LineStart, hit.LineEnd - hit.LineStart).toByteArray();
                }
                found.Text = lineText; // shared by the matches of one line
            } else {
                // A huge line keeps only the stretch around its match.
                const qsizetype from = charStart(text, std::max(hit.LineStart, hit.Start - MaxResultLine / 2));
                const qsizetype to =
                    charStart(text, std::min(hit.LineEnd, hit.Start + hit.Length + MaxResultLine / 2));
                found.Text = text.sliced(from, std::max(to, hit.Start + hit.Length) - from).toByteArray();
                found.TextColumn = found.Column - CharCount(text.sliced(from, hit.Start - from));
            }
            batch.push_back(std::move(found));
            if (batch.size() >= BatchLines || sincePost.elapsed() >= BatchMilliseconds) {
                post(std::move(batch));
                batch = {};
                sincePost.restart();
            }
            return true;
        },
        FFrom, FTo);
    if (FStop)
        return;
    if (!batch.empty())
        post(std::move(batch));
    end.Failed = r == TSearchResult::Error;
    if (end.Failed) {
        end.Error = matcher.ErrorMessage();
        const qsizetype at = std::clamp<qsizetype>(matcher.ErrorPosition(), 0, text.size());
        end.ErrorLine = 1;
        for (qsizetype i = 0; i < at; ++i)
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
                ++end.ErrorLine;
    }
    std::lock_guard lock(FMutex);
    FEnd = end;
    FWorkerDone = true;
    if (!FDeliverPosted) {
        FDeliverPosted = true;
        postDeliver();
    }
}

} // namespace Korvex
