// Theme files: one that cannot be read gives the built-in theme.
#include "FuzzFile.h"
#include "filetypes/QNSynEditTheme.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WriteFuzzFile(QStringLiteral("Fuzz.cfg"), data, size);
    TQNSynEditTheme theme;
    QString damaged;
    (void)LoadThemeByName(theme, FuzzFolder(), QStringLiteral("Fuzz"), QString(), &damaged);
    return 0;
}
