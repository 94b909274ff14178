// Code-page detection and the file reader: the decision made from the file in
// small pieces, and the text read from it piece by piece, must be what decoding
// its bytes at once gives; a preview cut at any length is the start of the text.
#include "FuzzFile.h"
#include "encodings/Codepage.h"
#include "encodings/TextFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes pick where the preview is cut; the rest is the file.
    const qsizetype cut = qsizetype(data[0]) | (qsizetype(data[1]) << 8);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    (void)Korvex::DetectCyrillicCodepage(bytes);
    (void)Korvex::ReadUtf16Mark(QByteArrayView(bytes));
    (void)Korvex::HasUtf8Mark(QByteArrayView(bytes));

    const QString path = WriteFuzzFile(QStringLiteral("detect.txt"), data + 2, size - 2);
    const Korvex::TLoadedText full = Korvex::DecodeTextFile(bytes, Korvex::cpAutoselect);
    const int detected = Korvex::DetectFileCodepage(path);
    if (full.ok && detected != full.codepage)
        abort();
    // Reading the file in pieces gives what decoding its bytes at once gives.
    const Korvex::TLoadedText read = Korvex::LoadTextFile(path, Korvex::cpAutoselect);
    if (read.ok != full.ok || read.text != full.text || read.codepage != full.codepage
        || read.lineBreak != full.lineBreak || read.mixedBreaks != full.mixedBreaks
        || read.hadUtf8Bom != full.hadUtf8Bom)
        abort();

    const Korvex::TLoadedText preview = Korvex::LoadPreviewText(path, Korvex::cpAutoselect, cut);
    if (preview.ok && full.ok && preview.codepage == full.codepage && !full.text.startsWith(preview.text))
        abort();
    QStringList lines;
    int codepage = Korvex::cpAutoselect;
    (void)Korvex::LoadLines(lines, path, codepage);
    return 0;
}
