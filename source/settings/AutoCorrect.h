#pragma once

#include "platform/AtomicFile.h"

#include <QString>
#include <QStringList>

namespace Korvex {

// The autocorrect list: lines "word=replacement"; a typed word that matches a
// key is replaced when the user ends it. The list lives as long as the command
// module; "autocorrect.cfg" in the data folder keeps it, one entry a line, in UTF-8
// (the list must not depend on the locale a session happens to start in).
class TAutoCorrect
{
public:
    TAutoCorrect();

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool on) { FEnabled = on; }
    bool IgnoreCase() const { return FIgnoreCase; }
    void SetIgnoreCase(bool on) { FIgnoreCase = on; }
    // A word typed in capitals, or with a capital first letter, gets a
    // replacement written the same way.
    bool MaintainCase() const { return FMaintainCase; }
    void SetMaintainCase(bool on) { FMaintainCase = on; }

    const QStringList &Entries() const { return FEntries; }
    void SetEntries(const QStringList &entries) { FEntries = entries; }

    // The replacement of a word, or a null string when no entry applies (or the
    // list is switched off). The first matching entry wins.
    QString Correct(const QString &word) const;

    // Entries of an existing file; false (entries unchanged) when there is none
    // or it cannot be read.
    static bool ReadFile(const QString &fileName, QStringList &entries);
    static WriteResult WriteFile(const QString &fileName, const QStringList &entries);
    // LoadAutocorrect: the entries become the file's lines when the file exists.
    bool Load(const QString &fileName);
    WriteResult Save(const QString &fileName) const { return WriteFile(fileName, FEntries); }

    // "autocorrect.cfg" of the data folder.
    static QString DefaultFileName();
    // A line split at its first "=" (no "=": all key).
    static void SplitEntry(const QString &entry, QString &key, QString &value);

private:
    bool FEnabled = false, FIgnoreCase = false, FMaintainCase = false;
    QStringList FEntries;
};

// The running program's list; owned by the command module.
inline TAutoCorrect *AutoCorrect = nullptr;

} // namespace Korvex
