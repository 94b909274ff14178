// The message a later start (or any local peer) sends to the running instance:
// however the bytes arrive, the frame read is the same, and the files it names
// encode and decode back to themselves.
#include "app/CheckInstance.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool sameFiles(const QList<TLocationRec> &a, const QList<TLocationRec> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].FileName != b[i].FileName || a[i].Line != b[i].Line || a[i].Column != b[i].Column)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using Korvex::TCopyDataFrame;
    if (size < 1)
        return 0;
    // The first byte sets the size of the reads; the rest is what the peer sent.
    const qsizetype step = 1 + data[0] % 16;
    const QByteArrayView sent(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const TCopyDataFrame whole = Korvex::ReadCopyDataFrame(sent);

    // As the connection sees it: the buffer grows read by read until a frame is decided.
    TCopyDataFrame piecewise;
    qsizetype received = 0;
    while (piecewise.State == TCopyDataFrame::TState::Incomplete && received < sent.size()) {
        received = qMin(sent.size(), received + step);
        piecewise = Korvex::ReadCopyDataFrame(sent.first(received));
    }
    if (piecewise.State != whole.State || piecewise.Id != whole.Id || piecewise.Data != whole.Data)
        abort();
    if (whole.State != TCopyDataFrame::TState::Complete)
        return 0;
    if (whole.Data != sent.sliced(8, whole.Data.size()))
        abort();

    const QList<TLocationRec> files = Korvex::DecodeOpenFiles(whole.Data);
    if (files.isEmpty())
        abort(); // even an empty message asks for something: a new document
    for (const TLocationRec &file : files)
        if (file.Line < 0 || file.Column < 0)
            abort();
    if (!sameFiles(Korvex::DecodeOpenFiles(Korvex::EncodeOpenFiles(files)), files))
        abort();
    return 0;
}
