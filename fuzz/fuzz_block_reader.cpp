// The block-wise reader of large files: whatever the block size cuts (surrogate
// pairs, CR LF pairs, multi-byte characters, marks), it gives the text, code page,
// line-break style and mark of the whole-file reader.
#include "FuzzFile.h"
#include "encodings/BlockTextReader.h"
#include "encodings/Codepage.h"
#include "encodings/CodepageList.h"
#include "encodings/TextFile.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Korvex::BuildCodepageList();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the code page asked for, the second the block size;
    // the rest is the file.
    static const QList<Korvex::TCodepageEntry> entries = Korvex::SupportedCodepageEntries();
    const int pick = data[0];
    const int requested = pick == 0 || entries.isEmpty() ? Korvex::cpAutoselect
                                                         : entries.at(pick % entries.size()).codepage;
    const qsizetype block = 16 + data[1];
    const QString path = WriteFuzzFile(QStringLiteral("block.txt"), data + 2, size - 2);

    const Korvex::TLoadedText whole = Korvex::LoadTextFile(path, requested);
    Korvex::TBlockTextReader reader(path, requested);
    reader.SetBlockSize(block);
    QByteArray text;
    qsizetype announced = -1;
    Korvex::TBlockTextReader::TSink sink;
    sink.Begin = [&](qsizetype decodedSize) {
        announced = decodedSize;
        text.reserve(decodedSize);
        return true;
    };
    sink.Text = [&](QByteArrayView piece) {
        text.append(piece);
        return true;
    };
    const std::atomic<bool> stop{false};
    const Korvex::TLoadedText read = reader.Read(sink, stop);
    if (read.ok != whole.ok)
        abort();
    if (!read.ok)
        return 0;
    if (announced != text.size() || text != whole.text || read.codepage != whole.codepage
        || read.lineBreak != whole.lineBreak || read.mixedBreaks != whole.mixedBreaks
        || read.hadUtf8Bom != whole.hadUtf8Bom)
        abort();
    return 0;
}
