// autocorrect.cfg: any bytes give a list of entries, and looking words up in it
// never fails; the list writes out as a file that reads back the same.
#include "FuzzFile.h"
#include "settings/AutoCorrect.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList entries;
    if (!Korvex::TAutoCorrect::ReadFile(WriteFuzzFile(QStringLiteral("autocorrect.cfg"), data, size), entries))
        return 0;
    Korvex::TAutoCorrect list;
    list.SetEnabled(true);
    list.SetEntries(entries);
    for (const bool ignoreCase : {false, true}) {
        list.SetIgnoreCase(ignoreCase);
        list.SetMaintainCase(ignoreCase);
        for (const QString &entry : entries) {
            QString key, value;
            Korvex::TAutoCorrect::SplitEntry(entry, key, value);
            (void)list.Correct(key);
            (void)list.Correct(key.toUpper());
        }
    }
    // Entries holding line breaks cannot survive a one-entry-a-line file.
    for (const QString &entry : entries)
        if (entry.contains(QLatin1Char('\n')) || entry.contains(QLatin1Char('\r')))
            return 0;
    const QString copy = FuzzFolder() + QStringLiteral("/autocorrect-copy.cfg");
    if (!Korvex::TAutoCorrect::WriteFile(copy, entries).ok)
        return 0;
    QStringList again;
    if (!Korvex::TAutoCorrect::ReadFile(copy, again) || again != entries)
        abort();
    return 0;
}
