// "Reopen With" candidates of any file: the pieces read from the file are the
// pieces cut from its bytes, every offered page is ranked once, and the scores
// stay numbers a person can compare.
#include "FuzzFile.h"
#include "encodings/Codepage.h"
#include "encodings/EncodingCandidates.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte sets the sample size, so that small inputs take the path of a
    // large file too; the second picks the page the document has now.
    const qsizetype sampleSize = 1 + data[0] % 64;
    static const int current[] = {Korvex::cpAutoselect, 1251, 866, 20866, Korvex::cpUtf8, Korvex::cpUtf16LE,
                                  Korvex::cpUtf16BE, 1252, 28595, 10007, 1250, 437};
    const int currentCodepage = current[data[1] % (sizeof current / sizeof *current)];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    const Korvex::TCandidateSamples cut = Korvex::SamplesOfBytes(bytes, sampleSize);
    const Korvex::TCandidateSamples read =
        Korvex::ReadCandidateSamples(WriteFuzzFile(QStringLiteral("candidates.txt"), data + 2, size - 2), sampleSize);
    if (!cut.ok || !read.ok || read.parts != cut.parts || read.fileSize != cut.fileSize)
        abort();

    const QList<Korvex::TEncodingCandidate> ranked = Korvex::RankEncodings(cut, currentCodepage);
    const QList<int> pages = Korvex::CandidateCodepages(currentCodepage);
    if (ranked.size() != pages.size())
        abort();
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        const Korvex::TEncodingCandidate &c = ranked[i];
        if (!pages.contains(c.codepage) || !std::isfinite(c.score) || c.percent < 0 || c.percent > 100
            || c.firstLines.size() > 3)
            abort();
        if (i > 0 && (c.score > ranked[i - 1].score || c.percent > ranked[i - 1].percent))
            abort();
        for (int j = 0; j < i; ++j)
            if (ranked[j].codepage == c.codepage)
                abort();
    }
    if (!ranked.isEmpty() && ranked.first().percent != 100)
        abort();
    return 0;
}
