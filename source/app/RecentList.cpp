/*
 * Keeps the trimmed path list, emitting Changed only when its contents change; Clear also hands
 * off to the owner's hook.
 */
#include "app/RecentList.h"

TRecentList::TRecentList(const QString &name, int max, QObject *parent)
    : QObject(parent)
    , FMax(max)
{
    setObjectName(name);
}

void TRecentList::SetItems(const QStringList &items)
{
    QStringList kept = items.mid(0, FMax);
    if (kept == FItems)
        return;
    FItems = std::move(kept);
    emit Changed();
}

void TRecentList::RemoveAt(int index)
{
    if (index < 0 || index >= FItems.size())
        return;
    FItems.removeAt(index);
    emit Changed();
}

void TRecentList::Clear()
{
    const bool had = !FItems.isEmpty();
    FItems.clear();
    // Runs even when the list was already empty, though Changed is then not emitted.
    if (OnClear)
        OnClear();
    if (had)
        emit Changed();
}
