#pragma once

// Keeps the recent lists of several running instances in step: Notify makes every
// instance of the same data folder, the notifying one included, run ReloadLists on
// its user-interface thread.
//
// Each instance listens on "sync-<pid>.sock" in the shared runtime folder; Notify
// pokes every socket found there. Pokes that arrive while a reload is pending are
// folded into it, and a Notify raised by a reload itself is not passed on, so two
// instances cannot keep waking each other.

#include <QObject>
#include <QString>

#include <functional>

namespace Korvex {

class TLocalConnection;
class TLocalListener;

class TSynchronize : public QObject {
    Q_OBJECT
public:
    // runtimeFolder: InstanceRuntimeFolder() of the per-user data folder.
    explicit TSynchronize(QString runtimeFolder, QObject *parent = nullptr);
    ~TSynchronize() override;

    // Publishes the favourite folders, then tells every instance to reload.
    void Notify();

    // Set by the command module.
    std::function<void()> ReloadLists;
    std::function<void()> SaveFavoriteFoldersForSync;

    bool IsListening() const;

private:
    void AcceptConnection(TLocalConnection *socket);
    void RunReload();

    QString FFolder;
    TLocalListener *FServer = nullptr;
    bool FReloadPending = false;
    bool FReloading = false;
};

} // namespace Korvex
