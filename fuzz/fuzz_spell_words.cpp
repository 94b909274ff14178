// Spelling word lists (.dic and the user's .usr beside it): any bytes load, and
// checking and suggesting words from the list work on whatever was read.
#include "FuzzFile.h"
#include "services/SpellWordList.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The same bytes serve as the dictionary and as the user's words.
    const QString dictionary = WriteFuzzFile(QStringLiteral("fuzz.dic"), data, size);
    WriteFuzzFile(QStringLiteral("fuzz.usr"), data, size);
    Korvex::TSpellWordList list;
    if (!list.Load(dictionary, 1251))
        return 0;
    const QStringList words = Korvex::ParseWordList(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), 1251);
    for (const bool ignoreCase : {false, true}) {
        list.IgnoreCase = ignoreCase;
        for (qsizetype i = 0; i < words.size() && i < 8; ++i) {
            (void)list.Check(words.at(i));
            (void)list.Suggest(words.at(i) + QLatin1Char('x'), 5);
        }
    }
    (void)list.Suggest(QStringLiteral("kat"), 5);
    return 0;
}
