#pragma once

#include "recovery/EditLogger.h"
#include "recovery/JournalFolder.h"
#include "recovery/JournalWriter.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <unordered_map>

class TEditor;

// Keeps a recovery journal of every modified document so that a crash, a kill
// or a logout loses at most a moment of typing. An edit only marks the
// document; a short while later its journal goes to the writer thread: the
// whole text for a normal document, the edits since its snapshot for a large
// one (the snapshot itself copied a piece per turn of the event loop, so the
// window never stalls). Saving, undoing back to the saved text or closing drops
// the journal; the next start restores the journals of instances that are gone.
class TRecoveryKeeper final : public QObject {
    Q_OBJECT
public:
    explicit TRecoveryKeeper(QObject *parent = nullptr);
    ~TRecoveryKeeper() override;

    // Creates this instance's locked folder under <data folder>/Recovery.
    bool Start(const QString &dataFolder);
    // Reopens the documents journalled by instances that are gone; returns their
    // names. Damaged journals are set aside and named in *damaged.
    QStringList RestoreOrphans(QStringList *damaged);

    // Right before an insertion or deletion (byte positions of the control).
    void NoteEdit(TEditor *editor, bool insert, qint64 position, qint64 length);
    // Something else that the journal holds changed (decrypting, encrypting).
    void NoteChanged(TEditor *editor);
    void NoteSaved(TEditor *editor);
    void NoteClosed(TEditor *editor);

    // The list of open documents is kept with the journals, so a kill loses no
    // more of it than of the text: capture gives its bytes (null: keep nothing
    // now), asked on this thread at the journal's pace after NoteSessionChanged;
    // they go to path off this thread when they differ from the last written.
    void KeepSession(const QString &path, std::function<QByteArray()> capture);
    void NoteSessionChanged();
    // Writes the session as it is now, waits for the disk and stops keeping it
    // (a clean exit, before the documents close). False when it was not written.
    bool FinishSession();

    // Writes every pending journal now and waits for the disk (ending on a signal).
    void FlushNow();
    // From now on nothing is written or removed: the journals on disk are what
    // the next start restores.
    void Freeze() { FFrozen = true; }
    // Clean exit, every document closed: the folder goes.
    void EndCleanly();
    // Nothing waits to be journalled and the writer is idle (tests, benchmarks).
    bool IsSettled();
    QString FolderPath() const { return FFolder.Path(); }
    // What journalling cost the window thread: all its steps together and the
    // longest one (what a user could feel as a stall).
    struct TCost {
        qint64 TotalNs = 0;
        qint64 LongestNs = 0;
        qint64 Steps = 0;
    };
    TCost Cost() const { return FCost; }
    void ResetCost() { FCost = {}; }

    // How long after a change its journal is written at the latest.
    static constexpr int DelayMs = 1500;
    // Texts above this size are journalled incrementally.
    static constexpr qint64 LargeText = qint64(8) << 20;

private:
    struct TLarge {
        Korvex::TEditLogger Current; // edits since the snapshot on disk
        bool HasCurrent = false;
        Korvex::TEditLogger Next;    // a snapshot being copied
        bool Building = false;
        quint64 Generation = 0;
        quint64 NextGeneration = 0;
        bool PendingInsert = false;  // its bytes are read once it is done
        qint64 InsertPosition = 0;
        qint64 InsertLength = 0;
        qint64 LogBytes = 0;
    };
    struct TEntry {
        std::weak_ptr<TEditor> Editor;
        QString Path;
        bool Dirty = false;
        bool Written = false;
        std::unique_ptr<TLarge> Large;
    };
    TEntry &entryFor(TEditor *editor);
    void markDirty(TEntry &entry);
    void writeDirty();
    void writeSession();
    void writeLarge(TEntry &entry, TEditor *editor);
    void removeJournal(TEntry &entry);
    void drop(TEditor *editor);
    void resolvePendingInsert(TEntry &entry, TEditor *editor);
    void startSnapshot(TEntry &entry, qint64 length);
    void copySnapshotPieces();
    void finishSnapshot(TEntry &entry, TEditor *editor);
    bool restoreFile(const QString &path, QString *name, QStringList *damaged);
    void setAside(const QString &path);
    static QString logPath(const QString &journalPath);

    QString FRoot;
    Korvex::TJournalFolder FFolder;
    Korvex::TJournalWriter FWriter;
    std::unordered_map<TEditor *, TEntry> FEntries;
    QTimer FTimer;
    QTimer FCopyTimer;
    TCost FCost;
    int FNextNumber = 1;
    bool FFrozen = false;
    QString FSessionPath;
    std::function<QByteArray()> FSessionCapture;
    QByteArray FSessionWritten;
    bool FSessionDirty = false;
};

// The running instance's keeper; null when journalling is off (most tests).
extern TRecoveryKeeper *RecoveryKeeper;
