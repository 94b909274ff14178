#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

// A recent list behind a menu (recent files, favourites, recent projects): full
// paths, newest first, at most Max entries. The records and the list file behind it
// are kept by their own owner, which fills the list and handles clearing through
// the hooks; removing an entry here changes only what the menu shows.
class TRecentList : public QObject {
    Q_OBJECT
public:
    TRecentList(const QString &name, int max, QObject *parent = nullptr);

    int Max() const { return FMax; }
    const QStringList &Items() const { return FItems; }
    int Count() const { return int(FItems.size()); }
    bool Contains(const QString &path) const { return FItems.contains(path); }

    // Entries beyond Max are dropped from the end.
    void SetItems(const QStringList &items);
    void RemoveAt(int index);
    // Empties the list and lets the owner of the records clear and store them.
    void Clear();

    // Called by Clear after the list is empty: clear the records, save, notify.
    std::function<void()> OnClear;

signals:
    void Changed();

private:
    QStringList FItems;
    int FMax;
};
