// The list of the last session's documents, and the check of its files.
#include "FuzzFile.h"
#include "marks/Session.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TSession session;
    if (session.LoadFromFile(WriteFuzzFile(QStringLiteral("session.cfg"), data, size)) == TSession::TLoadResult::Loaded)
        (void)PlanSessionRestore(session);
    return 0;
}
