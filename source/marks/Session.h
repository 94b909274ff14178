#pragma once

#include "marks/HistoryMarkItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One document of a session: its file, the code page it was read in and where
// the user was in it. Line 0 means the place was not known when the session was
// kept (the file was still loading): the file's history gives it then.
struct TSessionItem : THistoryMarkItem {
    int Codepage = 0;

    void Describe(Korvex::ObjectBinder &b);
    bool operator==(const TSessionItem &other) const = default;
};

// The documents that were open, in tab order, and which of them was active.
// Stored as object text in the data folder ("session.cfg"); a start without
// files reopens them.
class TSession {
public:
    QList<TSessionItem> Items;
    int Active = -1; // index into Items; -1: none of them

    QByteArray ToText() const;

    enum class TLoadResult { Loaded, Missing, Damaged };
    // All or nothing: a damaged text leaves the session empty, since half a list
    // of tabs would reopen a session the user never had. error names the fault.
    TLoadResult FromText(const QByteArray &text, QString *error = nullptr);
    // A file that is no regular file (a pipe, a device) or is too large to be a
    // session counts as damaged and is never read.
    TLoadResult LoadFromFile(const QString &path, QString *error = nullptr);

    // Larger files are not sessions this program wrote.
    static constexpr qint64 MaxFileSize = qint64(4) << 20;
};

// What a start makes of a stored session: the files to open, in tab order, and
// those it has to leave out.
struct TSessionPlan {
    QList<TSessionItem> Open;
    int Active = -1;      // index into Open; -1: none
    QStringList Vanished; // files that no longer exist (native separators)
    QStringList Refused;  // why a name cannot be opened (folders, pipes, devices...), naming it
};

// Checks every file of the session without reading any: names that are empty,
// relative or repeated are dropped, vanished files and non-files are set apart.
TSessionPlan PlanSessionRestore(const TSession &session);
