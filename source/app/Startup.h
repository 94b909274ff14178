#pragma once

// Pieces of the program's start that the entry and the main window call in their
// fixed order: the single-instance guard of main-window creation and the reading
// of the command line at first show.

#include "app/CheckInstance.h"
#include "documents/uEditAppIntfs.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMimeData;

namespace Korvex {

// What the first show does with the command line.
enum class TStartKind {
    skRemoveAssociations, // "-a" (current user) or "-al" (all users), then end
    skOpenFile,           // one or more files named on the command line
    skNewDocument,        // no file named: a new empty document
};

struct TStartCommand {
    TStartKind Kind = TStartKind::skNewDocument;
    bool AllUsers = false;
    // Absolute names in command-line order, each with the line and column to show
    // (0 when not given). A name may not exist yet: it is then a new file.
    QList<TLocationRec> Files;
};

// arguments: the command line without the program name; relative names are taken
// from workingFolder (the starting process's, not a receiving instance's).
// "-a"/"-al" count only as the first argument and exactly so ("-A" is a name).
// "+LINE FILE" and "FILE:LINE[:COLUMN]" name a place; a name that exists as given
// is the file itself, colons and all; "--" ends the options.
TStartCommand ParseStartCommand(const QStringList &arguments, const QString &workingFolder);

// The registry value "Handle" under "Software\Quorant\Korvex" of the current user:
// the instance that started last. 0 when missing.
quint32 ReadInstanceHandle();
void WriteInstanceHandle(quint32 handle);

// Local files dropped onto the main window, in the order the drop lists them.
QStringList DroppedFileNames(const QMimeData *data);

// The single-instance guard of one process: holds the instance mutex for the life
// of the process and, once the instance runs, receives files from later starts.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // runtimeFolder: InstanceRuntimeFolder() of the per-user data folder.
    explicit TSingleInstance(QString runtimeFolder, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // False when the command line was handed to the running instance: end now.
    bool HandOverCommandLine(bool oneInstance, const QStringList &arguments);
    // Starts receiving and records this instance in "Handle" (every start does,
    // the last one wins).
    bool StoreHandle();

    QString RuntimeFolder() const { return FFolder; }
    // No other instance of this data folder ran when this one started.
    bool WasAlone() const { return FMutex.WasAlone(); }

    // Read and write the registry value "Handle" (the last started instance).
    std::function<quint32()> ReadHandle;
    std::function<void(quint32)> WriteHandle;

signals:
    void OpenFilesRequested(const QList<TLocationRec> &files);

private:
    QString FFolder;
    TInstanceMutex FMutex;
    TInstanceServer *FServer = nullptr;
};

// Main-window creation, hand-over step: nullptr when the command line went to the
// running instance (end without a window, writing nothing); otherwise the running
// guard, already recorded in "Handle", owned by owner. A start that only removes
// associations is not recorded: it ends at once, and a later start must not send
// its files to it.
TSingleInstance *StartSingleInstance(bool oneInstance, QObject *owner);

} // namespace Korvex
