/*
 * Keeps a list of per-file places, newest first, capped at FMaxItems, and stores it as object
 * text. FindOrInsert moves a file to the top as a blank entry for the caller to fill, and
 * SetMaxItems trims the tail. ToText and SaveToFile run a binder over copies of Items and the
 * limit. LoadFromFile runs a binder over the same two properties to read them back, keeping
 * whatever entries came before any damage.
 */
#include "marks/HistoryMarks.h"

#include "settings/ObjectBinder.h"
#include "settings/ObjectTextFile.h"
#include "settings/ObjectTextWriter.h"

#include <QFileInfo>

namespace {

const QString ClassName = QStringLiteral("THistoryMarks");

// Items, then MaxItems, as the list component stores them.
void describe(Korvex::ObjectBinder &b, QList<THistoryMarkItem> *items, int *maxItems)
{
    b.Collection<THistoryMarkItem>(QStringLiteral("Items"), items,
                                   [](THistoryMarkItem &item, Korvex::ObjectBinder &ib) { item.Describe(ib); });
    b.Integer(QStringLiteral("MaxItems"), maxItems);
}

} // namespace

void THistoryMarks::SetMaxItems(int n)
{
    // Clamped first so the resize below never gets zero or a negative size: SetMaxItems(0) keeps
    // one entry.
    n = qMax(1, n);
    if (Items.size() > n)
        Items.resize(n);
    FMaxItems = n;
}

int THistoryMarks::IndexOf(const QString &fileName) const
{
    for (int i = 0; i < Items.size(); ++i)
        if (Items[i].Filename == fileName)
            return i;
    return -1;
}

THistoryMarkItem &THistoryMarks::FindOrInsert(const QString &fileName)
{
    // The old entry is removed rather than reused, so the caller always gets a blank item at index
    // 0 and must fill every field. Only the first match is removed.
    if (const int found = IndexOf(fileName); found >= 0)
        Items.removeAt(found);
    Items.prepend(THistoryMarkItem{});
    // With 20 entries and the limit 20, a new file makes 21 and the last, oldest entry is dropped.
    // A file that was already listed keeps the count unchanged.
    if (Items.size() > FMaxItems)
        Items.resize(FMaxItems);
    return Items.first();
}

QStringList THistoryMarks::FileNames() const
{
    QStringList names;
    names.reserve(Items.size());
    for (const THistoryMarkItem &item : Items)
        names << item.Filename;
    return names;
}

QByteArray THistoryMarks::ToText() const
{
    // The binder takes non-const pointers while ToText is const, so it works on copies.
    QList<THistoryMarkItem> items = Items;
    int maxItems = FMaxItems;
    Korvex::ObjectBinder b;
    describe(b, &items, &maxItems);
    return Korvex::WriteObjectText(b.WriteObject(ClassName));
}

Korvex::WriteResult THistoryMarks::SaveToFile(const QString &path) const
{
    return Korvex::WriteFileAtomic(path, ToText());
}

THistoryMarks::TLoadResult THistoryMarks::LoadFromFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return TLoadResult::Missing;
    const Korvex::ObjectTextReadResult read = Korvex::ReadObjectFile(path);
    // Loaded needs exactly one object of this class. Anything else reports Damaged, even when
    // entries were bound from the first object.
    const bool textOk = read.ok && read.objects.size() == 1 && read.objects.front().className == ClassName;
    // After a failed read, the objects parsed before the error still supply entries.
    const std::vector<Korvex::ObjectNode> &nodes = read.ok ? read.objects : read.partial;
    QList<THistoryMarkItem> items;
    // Starting from the current limit keeps it when the file has no MaxItems property.
    int maxItems = FMaxItems;
    bool bound = false;
    if (!nodes.empty() && nodes.front().className == ClassName) {
        Korvex::ObjectBinder b;
        describe(b, &items, &maxItems);
        // A property that does not fit stops the read: what came before it stays.
        bound = b.ReadObject(nodes.front()).isEmpty();
    }
    // An empty result leaves the current entries and limit as they were. Otherwise SetMaxItems
    // trims the loaded list to the stored limit, with 1 as the least.
    if (!items.isEmpty()) {
        Items = std::move(items);
        SetMaxItems(maxItems);
    }
    return textOk && bound ? TLoadResult::Loaded : TLoadResult::Damaged;
}
