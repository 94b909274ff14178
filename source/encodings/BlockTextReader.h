#pragma once

#include "encodings/TextFile.h"

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <functional>

namespace Korvex {

// Reads a text file in blocks and hands out its UTF-8 text piece by piece, decided
// and decoded exactly as LoadTextFile does with the whole file (the same code page,
// mark, invalid bytes and line breaks), so a worker thread can fill an editor
// document while only one block is held in memory.
class TBlockTextReader {
public:
    struct TSink {
        // Once, with the size of the whole decoded text, before any piece; false stops.
        std::function<bool(qsizetype decodedSize)> Begin;
        // The pieces of the text, in order; false stops (the receiver failed).
        std::function<bool(QByteArrayView text)> Text;
        // How far the passes over the file have come (done of total), for a progress bar.
        std::function<void(qint64 done, qint64 total)> Progress;
    };

    TBlockTextReader(const QString &path, int requestedCodepage);
    void SetBlockSize(qsizetype bytes) { FBlockSize = qMax<qsizetype>(bytes, 16); }

    // Reads to the end, or until stop is set or the sink says no (then Stopped()).
    // The result carries everything but the text: code page, line-break style, mixed
    // breaks, byte-order mark; ok false with an error when the file could not be read.
    TLoadedText Read(const TSink &sink, const std::atomic<bool> &stop);
    bool Stopped() const { return FStopped; }

private:
    QString FPath;
    int FRequested;
    qsizetype FBlockSize = 4 * 1024 * 1024;
    bool FStopped = false;
};

} // namespace Korvex
