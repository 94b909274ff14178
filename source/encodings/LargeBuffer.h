#pragma once

#include <QByteArray>

#include <sys/mman.h>

namespace Korvex {

// An uninitialised buffer for a whole file's text. Large ones ask the kernel for
// huge pages before anything is written to them: filling 100 MB through 4 KB page
// faults costs more than the conversion itself.
inline QByteArray AllocateTextBuffer(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    constexpr quintptr huge = quintptr(2) << 20;
    if (size >= qsizetype(4 * huge)) {
        const quintptr start = (reinterpret_cast<quintptr>(b.data()) + huge - 1) & ~(huge - 1);
        const quintptr end = (reinterpret_cast<quintptr>(b.data()) + quintptr(size)) & ~(huge - 1);
        if (end > start)
            madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
    }
    return b;
}

} // namespace Korvex
