#include "platform/BackgroundThread.h"

#include <cerrno>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Korvex {

void LowerCurrentThreadPriority()
{
    // On Linux a nice value belongs to a thread: this leaves the rest of the process as it is.
    constexpr int Step = 10;
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, tid);
    if (errno != 0)
        return;
    ::setpriority(PRIO_PROCESS, tid, now + Step > 19 ? 19 : now + Step);
}

} // namespace Korvex
