#pragma once

#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace Korvex {

// The file a document was loaded from or last saved to, as it was then: enough
// to tell on restoring whether someone changed it since.
struct TJournalDiskState {
    TFileIdentity Identity;
    QByteArray Hash; // SHA-1 of the file's bytes; empty when not known
    bool operator==(const TJournalDiskState &) const = default;
};

// Everything needed to bring an unsaved document back: its text as the editor
// holds it (UTF-8, line breaks as they are) and how it is saved and shown.
struct TJournalState {
    QString FileName;  // empty: untitled
    QString Title;     // the untitled name shown on its tab
    int Codepage = 0;
    bool Bom = false;
    int LineBreak = 0;
    bool Modified = true;
    qint64 Caret = 0;  // byte positions in Text
    qint64 Anchor = 0;
    int FirstLine = 1;
    int FirstColumn = 1;
    std::optional<TJournalDiskState> Disk;
    // Ties an edit log to the snapshot it continues.
    quint64 Generation = 0;
    QByteArray Text;
};

// Journal files are a short magic followed by records: a 32-bit length, a
// CRC-32 of the type byte and the payload, the type byte, the payload. A
// record that does not fit or whose CRC is wrong ends the reading: in an edit
// log that is a write cut short by a crash and is dropped.
namespace Journal {

// A whole journal: settings and the full text. Written at once through the
// atomic-write helper, so a snapshot is whole or absent; one that does not read
// completely is damaged.
QByteArray EncodeSnapshot(const TJournalState &state);
// The same in pieces, for a large text that should not be copied once more;
// stops when write returns false.
void EncodeSnapshot(const TJournalState &state, const std::function<bool(QByteArrayView piece)> &write);

struct TReadResult {
    bool Ok = false;
    QString Error;
    TJournalState State;
};
TReadResult ReadSnapshot(QByteArrayView bytes);

// An edit log continues a snapshot of a large document: the edits made since,
// appended as they happen. Its first record names the snapshot's generation.
QByteArray EncodeLogStart(quint64 generation);
QByteArray EncodeInsert(qint64 position, QByteArrayView text);
QByteArray EncodeDelete(qint64 position, qint64 length);
// Caret, scroll and the other settings as of the latest edits (Text unused).
QByteArray EncodeLogSettings(const TJournalState &state);

// Applies a log to a snapshot's state. A log of another generation changes
// nothing; a torn tail is dropped. False, with a message, when a whole record
// makes no sense (an edit outside the text): the state is then as far as the
// sensible records took it.
bool ApplyLog(TJournalState &state, QByteArrayView log, QString *error = nullptr);

} // namespace Journal
} // namespace Korvex
