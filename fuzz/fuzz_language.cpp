// Language files: any bytes give a usable or an invalid language, never a crash.
#include "app/LanguageFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)Korvex::ParseLanguageFile(bytes, QStringLiteral("Fuzz"));
    return 0;
}
