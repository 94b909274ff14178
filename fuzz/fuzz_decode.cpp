// The load pipeline: detection and every decoder. The first byte picks the code
// page asked for; the rest is the file. A file opened and saved without edits
// must give its own bytes back in UTF-8 and the single-byte pages.
#include "encodings/Codepage.h"
#include "encodings/CodepageList.h"
#include "encodings/TextFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Korvex::BuildCodepageList();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QList<Korvex::TCodepageEntry> entries = Korvex::SupportedCodepageEntries();
    const int pick = data[0];
    const int requested = pick == 0 || entries.isEmpty() ? Korvex::cpAutoselect
                                                         : entries.at(pick % entries.size()).codepage;
    const QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const Korvex::TLoadedText loaded = Korvex::DecodeTextFile(file, requested);
    if (!loaded.ok)
        return 0;
    const Korvex::TSavedText saved =
        Korvex::EncodeTextForSave(loaded.text, loaded.codepage, Korvex::lbAsIs, loaded.hadUtf8Bom);
    const bool exact = loaded.codepage == Korvex::cpUtf8 || Korvex::IsSingleByteCodepage(loaded.codepage);
    if (exact && saved.bytes != file)
        abort();
    // Converting between pages works on whatever the decoder produced.
    (void)Korvex::ReinterpretText(loaded.text, loaded.codepage, 1251, 20866);
    return 0;
}
