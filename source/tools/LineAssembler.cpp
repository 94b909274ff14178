#include "tools/LineAssembler.h"

#include "encodings/Codepage.h"

#include <cstring>

TLineAssembler::TLineAssembler(int codepage)
    : FCodepage(codepage)
    , FUtf8(codepage == Korvex::cpUtf8 || codepage == 0)
{
    if (codepage == Korvex::cpUtf16LE || codepage == Korvex::cpUtf16BE)
        FUtf16 = std::make_unique<QStringDecoder>(codepage == Korvex::cpUtf16LE ? QStringDecoder::Utf16LE
                                                                                : QStringDecoder::Utf16BE);
}

TLineAssembler::~TLineAssembler() = default;

void TLineAssembler::emitLine(QByteArrayView bytes, const TSink &sink)
{
    const bool replaces = FPartialShown;
    FPartialShown = false;
    if (FUtf8 || FUtf16) {
        sink(bytes, replaces);
        return;
    }
    FDecoded = Korvex::DecodeToUtf8(bytes, FCodepage);
    sink(FDecoded, replaces);
}

void TLineAssembler::Feed(QByteArrayView bytes, const TSink &sink)
{
    if (FUtf16) {
        // The decoder gives the first half of a surrogate pair that a read cut as a
        // character of its own; it waits here for the second half.
        QString text = (*FUtf16)(bytes);
        if (FHighSurrogate) {
            text.prepend(QChar(FHighSurrogate));
            FHighSurrogate = 0;
        }
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            FHighSurrogate = text.back().unicode();
            text.chop(1);
        }
        feedBytes(text.toUtf8(), sink);
        return;
    }
    feedBytes(bytes, sink);
}

void TLineAssembler::feedBytes(QByteArrayView bytes, const TSink &sink)
{
    // A read that brought no whole character (an odd byte of UTF-16) must not
    // forget a CR that ended the previous one, or its LF would end a second line.
    if (bytes.isEmpty())
        return;
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    if (FAfterCR && *p == '\n')
        ++p; // the LF of a CR LF that a read cut in two
    FAfterCR = false;
    while (p != end) {
        const auto *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        const char *stop = lf ? lf : end;
        const auto *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(stop - p)));
        const char *brk = cr ? cr : lf;
        if (!brk) {
            FPending.append(p, end - p);
            return;
        }
        if (FPending.isEmpty()) {
            emitLine(QByteArrayView(p, brk - p), sink);
        } else {
            FPending.append(p, brk - p);
            emitLine(FPending, sink);
            FPending.clear();
        }
        p = brk + 1;
        if (brk == cr) {
            if (p == end)
                FAfterCR = true;
            else if (*p == '\n')
                ++p;
        }
    }
}

void TLineAssembler::ShowPartial(const TSink &sink)
{
    if (FPending.isEmpty())
        return;
    const bool replaces = FPartialShown;
    if (FUtf8 || FUtf16) {
        sink(FPending, replaces);
    } else {
        FDecoded = Korvex::DecodeToUtf8(FPending, FCodepage);
        sink(FDecoded, replaces);
    }
    FPartialShown = true;
}

void TLineAssembler::Finish(const TSink &sink)
{
    if (FUtf16) {
        QString rest = FUtf16->decode(QByteArrayView());
        if (FHighSurrogate)
            rest.prepend(QChar(FHighSurrogate));
        FHighSurrogate = 0;
        if (!rest.isEmpty())
            feedBytes(rest.toUtf8(), sink);
    }
    if (!FPending.isEmpty()) {
        emitLine(FPending, sink);
        FPending.clear();
    }
    FAfterCR = false;
}
