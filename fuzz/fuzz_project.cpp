// Project files.
#include "FuzzFile.h"
#include "projects/ProjectFile.h"

#include <cstdint>

// Reads the bytes as a project file; the result is discarded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)ReadProjectFile(WriteFuzzFile(QStringLiteral("fuzz.kvp"), data, size));
    return 0;
}
