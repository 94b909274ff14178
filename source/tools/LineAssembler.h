#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>

#include <functional>
#include <memory>

// Turns a tool's output, as it arrives in pieces, into lines: a line ends at LF,
// CR LF or CR, wherever the reads happened to cut the stream. The bytes are
// decoded from the console's code page to UTF-8 line by line (a character cut
// by a read is whole by then). The unfinished last line can be shown early
// (ShowPartial); when it is finished it replaces that partial line.
class TLineAssembler {
public:
    // utf8: one line without its break; replacesLast: it completes the partial line shown last.
    using TSink = std::function<void(QByteArrayView utf8, bool replacesLast)>;

    explicit TLineAssembler(int codepage);
    ~TLineAssembler();

    void Feed(QByteArrayView bytes, const TSink &sink);
    bool HasPending() const { return !FPending.isEmpty(); }
    // Shows the unfinished line as it is now.
    void ShowPartial(const TSink &sink);
    // End of the output: an unfinished line becomes a line.
    void Finish(const TSink &sink);

private:
    void feedBytes(QByteArrayView bytes, const TSink &sink);
    void emitLine(QByteArrayView bytes, const TSink &sink);

    int FCodepage;
    bool FUtf8;
    bool FAfterCR = false;
    bool FPartialShown = false;
    QByteArray FPending;
    QByteArray FDecoded;
    std::unique_ptr<QStringDecoder> FUtf16; // UTF-16 output is decoded before lines are looked for
    char16_t FHighSurrogate = 0;            // the first half of a pair cut by a read
};
