#pragma once

#include "search/SearchMatcher.h"
#include "search/SearchPattern.h"

#include <QByteArray>
#include <QObject>
#include <QSemaphore>
#include <QString>

#include <atomic>
#include <deque>
#include <mutex>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace Korvex {

// One line of a Find All listing: where the match is (line and column from 1,
// length in characters) and the line's text, or an excerpt of a long line
// starting at column TextColumn.
struct TFoundLine {
    int Line = 0;
    int Column = 0;
    int Length = 0;
    int TextColumn = 1;
    QByteArray Text;
};

// Lists every match of a pattern in a text on a worker thread, so a document
// with millions of matches does not hold the window. The text is the scan's
// own copy (the document may change meanwhile): the worker readies a buffer
// (fresh memory is slow to touch the first time), then the window copies the
// text into it in one go. The pattern is shared read-only and the worker
// matches with its own TSearchMatcher. Results come back in
// batches, in text order, on the thread that made the scan, followed by one
// OnFinished; Stop (or destroying the scan) ends the worker without either.
class TFindAllScan : public QObject {
    Q_OBJECT
public:
    struct TEnd {
        int Count = 0;
        bool Failed = false;
        QString Error;
        int ErrorLine = 0; // from 1
        bool TextGone = false; // the text could not be copied any more (its document closed)

    };
    using TBatchFunction = std::function<void(std::vector<TFoundLine> &&)>;
    using TEndFunction = std::function<void(const TEnd &)>;
    // Fills the buffer with the text (resizing it when the text changed size)
    // and may narrow [from, to); false when the text is gone.
    using TCopyFunction = std::function<bool(QByteArray &text, qsizetype &from, qsizetype &to)>;

    // A result line longer than this (bytes) is cut to an excerpt around its match.
    static constexpr qsizetype MaxResultLine = 1024;

    // size: the text's size in bytes now, so the buffer fits it.
    TFindAllScan(std::shared_ptr<const TSearchPattern> pattern, qsizetype size, qsizetype from, qsizetype to,
                 QObject *parent = nullptr);
    ~TFindAllScan() override;

    void Start(TCopyFunction copyText, TBatchFunction onBatch, TEndFunction onFinished);
    // Ends the worker and waits for it; no batch or end is delivered afterwards.
    void Stop();
    bool IsRunning() const;

    // Characters in UTF-8 bytes as the editor counts them: an invalid byte is one.
    static int CharCount(QByteArrayView bytes);

private:
    void run();
    void post(std::vector<TFoundLine> &&batch);
    // Hands batches to OnBatch for a slice of time, then lets the window breathe.
    void deliver();
    void postDeliver();

    std::shared_ptr<const TSearchPattern> FPattern;
    QByteArray FText;
    qsizetype FFrom, FTo;
    void copyText();
    qsizetype FSize;
    TCopyFunction FCopyText;
    bool FHaveText = false;
    QSemaphore FTextCopied;
    TBatchFunction FOnBatch;
    TEndFunction FOnFinished;
    QThread *FThread = nullptr;
    std::atomic<bool> FStop{false};
    bool FDone = false;
    // Batches waiting for the window, and whether a delivery is already asked for.
    std::mutex FMutex;
    std::deque<std::vector<TFoundLine>> FPending;
    bool FDeliverPosted = false;
    bool FWorkerDone = false;
    TEnd FEnd;
};

} // namespace Korvex
