#include "recovery/EditLogger.h"

#include "recovery/JournalFormat.h"

namespace Korvex {

void TEditLogger::BeginSnapshot(qint64 length)
{
    FLength = length;
    FCopied = 0;
    FComplete = false;
    FSnapshot.clear();
    // Room for the whole copy at once: growing a buffer of a hundred megabytes
    // midway would copy it all in one step of the window thread.
    FSnapshot.reserve(length + length / 64 + 4096);
    FRecords.clear();
    checkComplete();
}

void TEditLogger::BeginComplete(qint64 length)
{
    FLength = length;
    FCopied = length;
    FComplete = true;
    FSnapshot.clear();
    FRecords.clear();
}

void TEditLogger::checkComplete()
{
    if (FCopied >= FLength)
        FComplete = true;
}

void TEditLogger::PieceCopied(QByteArrayView piece)
{
    Q_ASSERT(!FComplete && FCopied + piece.size() <= FLength);
    FSnapshot.append(piece);
    FCopied += piece.size();
    checkComplete();
}

void TEditLogger::Inserted(qint64 position, QByteArrayView text)
{
    if (FComplete || position < FCopied) {
        FRecords.append(Journal::EncodeInsert(position, text));
        if (!FComplete)
            FCopied += text.size();
    }
    FLength += text.size();
    if (FComplete)
        FCopied = FLength;
}

void TEditLogger::Deleted(qint64 position, qint64 length)
{
    if (FComplete) {
        FRecords.append(Journal::EncodeDelete(position, length));
        FLength -= length;
        FCopied = FLength;
        return;
    }
    // Only the copied part of the deleted range is in the snapshot.
    if (position < FCopied) {
        const qint64 copiedPart = qMin(length, FCopied - position);
        FRecords.append(Journal::EncodeDelete(position, copiedPart));
        FCopied = position + qMax<qint64>(0, FCopied - position - length);
    }
    FLength -= length;
    checkComplete();
}

} // namespace Korvex
