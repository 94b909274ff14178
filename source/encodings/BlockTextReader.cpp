#include "encodings/BlockTextReader.h"

#include "encodings/Codepage.h"
#include "encodings/SingleByteTable.h"

#include <QFile>

#include <memory>

namespace Korvex {

namespace {

// Decodes consecutive blocks of one file with the load pipeline's own decoders.
// A character cut by the end of a block waits for the next one.
class TBlockDecoder {
public:
    enum TKind { kUtf8, kUtf16LE, kUtf16BE, kSingleByte, kMultiByte };

    TBlockDecoder(TKind kind, int codepage)
        : FKind(kind), FTable(kind == kSingleByte ? TSingleByteTable::Get(codepage) : nullptr),
          FStream(kind == kMultiByte ? std::make_unique<TStreamDecoder>(codepage) : nullptr)
    {
    }

    // The text of the next block; valid until the next call.
    QByteArrayView Decode(QByteArrayView block, bool last)
    {
        switch (FKind) {
        case kUtf8:
            return block; // invalid bytes stay as they are, as in the whole-file reader
        case kSingleByte:
            FOut = FTable->DecodeToUtf8(block);
            return FOut;
        case kUtf16LE:
        case kUtf16BE:
            return decodeUtf16(block, last);
        case kMultiByte:
            return decodeMultiByte(block, last);
        }
        return {};
    }

private:
    QByteArrayView withCarry(QByteArrayView block)
    {
        if (FCarry.isEmpty())
            return block;
        FJoined = FCarry + block.toByteArray();
        FCarry.clear();
        return FJoined;
    }

    QByteArrayView decodeUtf16(QByteArrayView block, bool last)
    {
        const QByteArrayView in = withCarry(block);
        const auto *p = reinterpret_cast<const uchar *>(in.data());
        qsizetype units = in.size() / 2;
        if (!last && units > 0) {
            // The first half of a surrogate pair waits for its second half.
            const qsizetype i = 2 * (units - 1);
            const uint unit = FKind == kUtf16BE ? uint(p[i]) << 8 | p[i + 1] : uint(p[i + 1]) << 8 | p[i];
            if (unit >= 0xD800 && unit < 0xDC00)
                --units;
        }
        if (!last) // an odd last byte of the file is dropped, as the whole-file reader does
            FCarry = in.sliced(2 * units).toByteArray();
        bool cr, lf;
        FOut = Utf16ToUtf8(p, units, FKind == kUtf16BE, cr, lf);
        return FOut;
    }

    QByteArrayView decodeMultiByte(QByteArrayView block, bool last)
    {
        FOut.clear();
        FStream->Decode(block, last, FOut);
        return FOut;
    }

    TKind FKind;
    const TSingleByteTable *FTable;
    // Pages read through iconv keep its state from block to block: a line break
    // is no safe cut in UTF-32 or after a shift sequence.
    std::unique_ptr<TStreamDecoder> FStream;
    QByteArray FCarry, FJoined, FOut;
};

} // namespace

TBlockTextReader::TBlockTextReader(const QString &path, int requestedCodepage)
    : FPath(path), FRequested(requestedCodepage)
{
}

TLoadedText TBlockTextReader::Read(const TSink &sink, const std::atomic<bool> &stop)
{
    TLoadedText r;
    FStopped = false;
    QFile file(FPath);
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = file.errorString();
        return r;
    }
    const QByteArray head = file.read(3);
    if (file.error() != QFileDevice::NoError) {
        r.error = file.errorString();
        return r;
    }

    // The decision of the whole-file reader (TextFile.cpp: decode), taken from the
    // first bytes, or for "Autoselect" without a mark from a pass over the file.
    int cp = ReadingCodepage(FRequested, head);
    if (cp == cpAutoselect) {
        if (const int mark = ReadUtf16Mark(head))
            cp = mark;
        else if (HasUtf8Mark(head))
            cp = cpUtf8;
        else if (!(cp = DetectFileCodepage(FPath, &r.error)))
            return r;
    }
    qint64 skip = 0;
    TBlockDecoder::TKind kind;
    if (cp == cpUtf8) {
        kind = TBlockDecoder::kUtf8;
        r.hadUtf8Bom = HasUtf8Mark(head);
        skip = r.hadUtf8Bom ? 3 : 0;
    } else if (cp == cpUtf16LE || cp == cpUtf16BE) {
        // The mark decides the byte order; no mark means low byte first.
        const int mark = ReadUtf16Mark(head);
        skip = mark ? 2 : 0;
        cp = mark == cpUtf16BE ? cpUtf16BE : cpUtf16LE;
        kind = cp == cpUtf16BE ? TBlockDecoder::kUtf16BE : TBlockDecoder::kUtf16LE;
    } else {
        kind = TSingleByteTable::Get(cp) ? TBlockDecoder::kSingleByte : TBlockDecoder::kMultiByte;
    }
    r.codepage = cp;

    const qint64 size = qMax<qint64>(0, file.size() - skip);
    QByteArray buffer(FBlockSize, Qt::Uninitialized);
    // One pass from the start of the text: every decoded piece goes to `piece`.
    const bool sizing = kind != TBlockDecoder::kUtf8;
    const qint64 total = size * (sizing ? 2 : 1);
    qint64 passStart = 0;
    auto pass = [&](const std::function<bool(QByteArrayView)> &piece) -> bool {
        if (!file.seek(skip)) {
            r.error = file.errorString();
            return false;
        }
        TBlockDecoder decoder(kind, cp);
        qint64 done = 0;
        for (;;) {
            if (stop.load(std::memory_order_relaxed)) {
                FStopped = true;
                return false;
            }
            const qint64 n = file.read(buffer.data(), buffer.size());
            if (n < 0) {
                r.error = file.errorString();
                return false;
            }
            done += n;
            const bool last = n == 0 || file.atEnd();
            if (!piece(decoder.Decode(QByteArrayView(buffer.constData(), n), last))) {
                FStopped = true;
                return false;
            }
            if (sink.Progress)
                sink.Progress(passStart + qMin(done, size), total);
            if (last)
                return true;
        }
    };

    qsizetype decodedSize = size;
    if (sizing) {
        decodedSize = 0;
        if (!pass([&decodedSize](QByteArrayView text) {
                decodedSize += text.size();
                return true;
            }))
            return r;
        passStart = size;
    }
    if (sink.Begin && !sink.Begin(decodedSize)) {
        FStopped = true;
        return r;
    }
    TLineBreakCounter breaks;
    if (!pass([&](QByteArrayView text) {
            breaks.Add(text);
            return text.isEmpty() || !sink.Text || sink.Text(text);
        }))
        return r;
    r.lineBreak = breaks.Count.Style();
    r.mixedBreaks = breaks.Count.Mixed();
    r.breaks = breaks.Count;
    r.ok = true;
    return r;
}

} // namespace Korvex
