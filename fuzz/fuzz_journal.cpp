// Recovery journals: a snapshot, optionally followed by the edit log that continues it.
#include "recovery/JournalFormat.h"

#include <QtEndian>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf(QByteArrayView("KXJLOG01"));
    const QByteArrayView snapshot = split < 0 ? input : input.first(split);
    const QByteArrayView log = split < 0 ? QByteArrayView() : input.sliced(split);
    Korvex::Journal::TReadResult read = Korvex::Journal::ReadSnapshot(snapshot);
    if (!read.Ok) {
        // Logs are read against some text all the same.
        read.State.Text = QByteArray(64, 'x');
        if (log.size() >= 25)
            read.State.Generation = qFromLittleEndian<quint64>(log.data() + 17);
    }
    QString error;
    (void)Korvex::Journal::ApplyLog(read.State, log, &error);
    return 0;
}
