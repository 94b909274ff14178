// filetypes.cfg: a damaged list keeps what was read before the damage.
#include "FuzzFile.h"
#include "filetypes/QNFileTypes.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TQNFileTypes types;
    (void)types.LoadFromFile(WriteFuzzFile(QStringLiteral("filetypes.cfg"), data, size));
    (void)types.GetFilter();
    return 0;
}
