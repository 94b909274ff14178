// Code template libraries (.dci): any bytes give a library, every template of it
// expands, and a library that passes the check writes out and reads back the same.
#include "FuzzFile.h"
#include "services/CodeTemplates.h"
#include "services/QNAutoComplete.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Korvex::TQNAutoComplete expander;
    if (!expander.LoadFromFile(WriteFuzzFile(QStringLiteral("fuzz.dci"), data, size), 1251).isEmpty())
        return 0;
    const auto macros = [](const QString &text) { return text; };
    for (const Korvex::TCodeTemplate &tpl : expander.Templates()) {
        (void)expander.Find(tpl.Name);
        (void)Korvex::TQNAutoComplete::Expand(tpl, QStringLiteral("\t  "), QStringLiteral("sel|"),
                                              QStringLiteral("\r\n"), macros);
    }
    const Korvex::TCodeTemplates &read = expander.Templates();
    if (Korvex::CheckTemplates(read).isEmpty() &&
        Korvex::ParseTemplateLibrary(Korvex::TemplateLibraryText(read)) != read)
        abort();
    Korvex::TCodeTemplates merged = read;
    Korvex::ImportTemplates(merged, read);
    return 0;
}
