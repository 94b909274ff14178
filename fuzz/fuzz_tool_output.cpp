// A tool's output, however the reads cut it, gives the same lines on the output
// page; the file type's output pattern picks a place out of each line without
// crashing or freezing. The input: a page byte, a byte that sets how the reads
// cut the stream, the pattern up to the first line feed, then the output.
#include "encodings/Codepage.h"
#include "tools/LineAssembler.h"
#include "tools/OutputPattern.h"
#include "tools/OutputTreeModel.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

namespace {

// The page as the panel builds it from the assembler's lines.
struct Page {
    QList<QByteArray> lines;
    TOutputTreeModel model;
    TLineAssembler::TSink sink()
    {
        return [this](QByteArrayView utf8, bool replacesLast) {
            if (replacesLast) {
                if (lines.isEmpty())
                    abort(); // nothing shown that could be replaced
                lines.last() = utf8.toByteArray();
                model.ReplaceLastText(utf8);
            } else {
                lines.append(utf8.toByteArray());
                model.AddTextUtf8(utf8);
            }
        };
    }
};

} // namespace

// The page batches its lines on a timer, which wants an application object.
extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    // Its own argument list: the fuzzer's flags are not the application's.
    static int count = 1;
    static char *arguments[] = {(*argv)[0], nullptr};
    static QCoreApplication app(count, arguments);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static const int pages[] = {Korvex::cpUtf8, 0, 1251, 866, 20866, Korvex::cpUtf16LE, Korvex::cpUtf16BE};
    const int codepage = pages[data[0] % (sizeof pages / sizeof *pages)];
    unsigned cuts = data[1];
    const QByteArrayView rest(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype nl = rest.indexOf('\n');
    const QString pattern = nl < 0 ? QString() : QString::fromUtf8(rest.first(nl));
    const QByteArrayView output = nl < 0 ? rest : rest.sliced(nl + 1);

    Page whole;
    {
        TLineAssembler lines(codepage);
        lines.Feed(output, whole.sink());
        lines.Finish(whole.sink());
    }
    // Reads of 0 to 7 bytes, the unfinished line shown after each as the panel's timer does.
    Page pieces;
    {
        TLineAssembler lines(codepage);
        qsizetype at = 0;
        while (at < output.size()) {
            cuts = cuts * 1103515245u + 12345u;
            const qsizetype n = qMin<qsizetype>((cuts >> 16) % 8, output.size() - at);
            lines.Feed(output.sliced(at, n), pieces.sink());
            if (lines.HasPending())
                lines.ShowPartial(pieces.sink());
            at += n;
        }
        lines.Finish(pieces.sink());
    }
    if (pieces.lines != whole.lines)
        abort();
    for (qsizetype i = 0; i < whole.lines.size(); ++i) {
        if (whole.lines[i].contains('\n') || whole.lines[i].contains('\r'))
            abort();
        if (pieces.model.Store().Text(std::uint32_t(i)) != whole.lines[i])
            abort();
    }
    if (pieces.model.Store().LineCount() != std::uint32_t(whole.lines.size()))
        abort();

    const TOutputPattern parser(pattern);
    for (std::uint32_t i = 0; i < whole.model.Store().LineCount() && i < 64; ++i) {
        const QString text = whole.model.DisplayText(i);
        int start = 0, length = 0;
        (void)whole.model.DisplayText(i, 40, &start, &length);
        const TOutputLocation place = parser.Parse(text);
        if (place.Line < 0 || place.Column < 0 || !text.contains(place.File))
            abort();
    }
    return 0;
}
