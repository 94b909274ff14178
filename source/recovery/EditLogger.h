#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <utility>

namespace Korvex {

// The incremental journal of a large text: a snapshot copied in pieces while
// the user goes on typing, and the edits that the snapshot does not hold, as
// edit-log records. An edit in the part already copied is logged; one in the
// part still to copy needs no record, the copy will take it. Snapshot plus
// log always give the current text. Once the copy is complete every edit is
// logged.
class TEditLogger {
public:
    // A snapshot of a text of length bytes is to be copied.
    void BeginSnapshot(qint64 length);
    // The snapshot is on disk already: every edit is logged.
    void BeginComplete(qint64 length);

    bool IsComplete() const { return FComplete; }
    // Where the next piece of the snapshot starts, in the current text.
    qint64 CopyFrom() const { return FCopied; }
    qint64 Length() const { return FLength; }
    // The bytes at CopyFrom(), as the text holds them now.
    void PieceCopied(QByteArrayView piece);
    QByteArray TakeSnapshot() { return std::exchange(FSnapshot, {}); }

    // The text before the change had FLength bytes.
    void Inserted(qint64 position, QByteArrayView text);
    void Deleted(qint64 position, qint64 length);
    QByteArray TakeRecords() { return std::exchange(FRecords, {}); }
    bool HasRecords() const { return !FRecords.isEmpty(); }

private:
    void checkComplete();

    qint64 FLength = 0;
    qint64 FCopied = 0;
    bool FComplete = false;
    QByteArray FSnapshot;
    QByteArray FRecords;
};

} // namespace Korvex
