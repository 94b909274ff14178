// options.xml and mru.xml: a damaged file must load as far as it can, never crash.
#include "FuzzFile.h"
#include "settings/AppXmlStorage.h"
#include "settings/uOptions.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Korvex::TAppXmlStorage storage(QStringLiteral("Korvex"));
    storage.SetFileName(WriteFuzzFile(QStringLiteral("options.xml"), data, size));
    storage.Reload();
    Korvex::TOptions options;
    options.LoadSettings(storage);
    return 0;
}
