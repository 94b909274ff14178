// print.cfg: a damaged file gives the defaults; what is read drives the header
// and footer texts of every page.
#include "FuzzFile.h"
#include "shell/PrintSettings.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Korvex::TPrintSettings settings;
    // A file that fails to load ends the run before any header or footer text is expanded.
    if (!settings.LoadPrintSettings(WriteFuzzFile(QStringLiteral("print.cfg"), data, size)))
        return 0;
    Korvex::THeaderFooterContext context;
    // A fixed context (page 3 of 4000, the epoch in UTC) makes every expansion the same from run
    // to run.
    context.Page = 3;
    context.PageCount = 4000;
    context.Title = QStringLiteral("fuzz.txt");
    context.Now = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    for (const Korvex::THeaderFooter *area : {&settings.Header, &settings.Footer}) {
        // Roman page numbering is taken from each area before its macros are expanded.
        context.Roman = area->RomanNumbers;
        (void)area->LineCount();
        for (const Korvex::THeaderFooterItem &item : area->ItemsByLine())
            (void)Korvex::ExpandHeaderFooterMacros(item.Text, context);
        // A fresh header or footer parses the items text of the area just read.
        Korvex::THeaderFooter copy;
        (void)copy.SetItemsText(area->ItemsText());
    }
    (void)settings.Font.Size();
    // Runs the unit change on the margins that were read.
    settings.Margins.SetUnitSystem(Korvex::TUnitSystem::usInch);
    return 0;
}
