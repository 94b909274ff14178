#include "documents/FileWatch.h"

#include "documents/FileWatchHub.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace Korvex {

TFileWatch::TFileWatch(TKnown known, QObject *parent)
    : QObject(parent), FKnown(std::move(known))
{
    FSettle.setSingleShot(true);
    FSettle.setInterval(SettleMs);
    connect(&FSettle, &QTimer::timeout, this, &TFileWatch::settled);
}

TFileWatch::~TFileWatch()
{
    if (TFileWatchHub *hub = TFileWatchHub::Existing())
        hub->Remove(this);
}

void TFileWatch::SetFileName(const QString &fileName)
{
    const QString name = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    if (name == FFileName)
        return;
    if (!FFileName.isEmpty())
        TFileWatchHub::Instance()->Remove(this);
    FFileName = name;
    FEncoded = QFile::encodeName(name);
    FAccepted.reset();
    if (!name.isEmpty())
        TFileWatchHub::Instance()->Add(this, name);
    restart();
}

void TFileWatch::Pause()
{
    FEnabled = false;
    FSettle.stop();
}

void TFileWatch::Resume()
{
    FEnabled = true;
    restart();
}

void TFileWatch::restart()
{
    FDormant = false;
    FSettle.stop();
    FReported.reset();
    // With nothing read or written yet, the file as it is now is the start.
    if (!FKnown || !FKnown())
        FReported = TFileIdentity::OfEncoded(FEncoded);
    // A change made before the watch began is still a change.
    Poke();
}

bool TFileWatch::isKnown(const TFileIdentity &identity) const
{
    if ((FReported && identity == *FReported) || (FAccepted && identity == *FAccepted))
        return true;
    const std::optional<TFileIdentity> known = FKnown ? FKnown() : std::nullopt;
    return known && identity == *known;
}

void TFileWatch::Poke()
{
    // A change already settling is looked at when its time is up.
    if (!FEnabled || FDormant || FFileName.isEmpty() || FSettle.isActive())
        return;
    const TFileIdentity now = TFileIdentity::OfEncoded(FEncoded);
    TFileWatchHub::Instance()->Rearm(FFileName, now);
    if (isKnown(now))
        return;
    FSample = now;
    FSettle.start();
}

void TFileWatch::settled()
{
    const TFileIdentity now = TFileIdentity::OfEncoded(FEncoded);
    TFileWatchHub::Instance()->Rearm(FFileName, now);
    if (!(now == FSample)) {
        // Still being written (or replaced): wait until it holds still.
        FSample = now;
        FSettle.start();
        return;
    }
    if (!FEnabled || FDormant || isKnown(now))
        return;
    if (MayReport && !MayReport()) {
        FSettle.start();
        return;
    }
    const bool deleted = !now.Exists;
    FReported = now;
    FDormant = deleted;
    const QPointer<TFileWatch> alive(this);
    if (OnChange)
        OnChange(this, deleted);
    if (!alive || deleted)
        return;
    // What another program wrote while the user was being asked is part of the
    // change just told, not a second one.
    const TFileIdentity after = TFileIdentity::OfEncoded(FEncoded);
    if (after.Exists)
        FReported = after;
}

} // namespace Korvex
