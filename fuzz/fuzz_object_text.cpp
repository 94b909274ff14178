// The object text format: file types, themes, print settings, projects.
#include "settings/ObjectTextReader.h"
#include "settings/ObjectTextWriter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Korvex::ObjectTextReadResult read = Korvex::ReadObjectText(bytes);
    // What was read must write out as text that reads again.
    if (read.ok && !Korvex::ReadObjectText(Korvex::WriteObjectText(read.objects)).ok)
        abort();
    return 0;
}
