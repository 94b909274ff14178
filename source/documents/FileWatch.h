#pragma once

#include "platform/FileIdentity.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace Korvex {

// Tells a document when another program changed or deleted its file. A change
// is reported once the file's size and time have held still for SettleMs, so a
// half-written file is never taken; a file replaced by rename, or deleted and
// made again within that time, is a change, not a deletion. What the document
// itself last read or wrote (Known) is never a change, so its own saves, plain
// or by rename, are not reported.
class TFileWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int SettleMs = 300;

    using TKnown = std::function<std::optional<TFileIdentity>()>;
    explicit TFileWatch(TKnown known, QObject *parent = nullptr);
    ~TFileWatch() override;

    QString FileName() const { return FFileName; }
    // Watches another file (nothing when the name is the same); empty stops watching.
    void SetFileName(const QString &fileName);
    // While paused nothing is reported; resuming looks at the file again.
    void Pause();
    void Resume();
    bool Enabled() const { return FEnabled; }
    // A change was seen and is not reported yet (still settling, or held back).
    bool IsSettling() const { return FSettle.isActive(); }

    // Called once a change has settled; deleted: the file is gone. After a
    // deletion nothing more is reported until SetFileName or Resume.
    std::function<void(TFileWatch *watch, bool deleted)> OnChange;
    // Asked before a report; false holds it back (a question is open) and asks again later.
    std::function<bool()> MayReport;

    // The watcher service: something happened to the file or its folder.
    void Poke();
    // The file in this state is no change to report: the user is told some
    // other way (a recovered document asks on its first save instead).
    void AcceptState(const TFileIdentity &state) { FAccepted = state; }

private:
    bool isKnown(const TFileIdentity &identity) const;
    void restart();
    void settled();

    TKnown FKnown;
    QString FFileName;
    QByteArray FEncoded;
    bool FEnabled = true;
    // The deletion was reported: quiet until watched anew.
    bool FDormant = false;
    // What the user was last told about, so one change is told once.
    std::optional<TFileIdentity> FReported;
    std::optional<TFileIdentity> FAccepted;
    TFileIdentity FSample;
    QTimer FSettle;
};

} // namespace Korvex
