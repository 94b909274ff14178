/*
 * Edits and applies the order in which file types are tried, and checks a typed tab width.
 * DropSelectedEntries reorders a list of names, and ApplyFilterOrder carries that order onto the
 * types themselves.
 */
#include "filetypes/FilterOrder.h"

#include "filetypes/QNFileTypes.h"
#include "platform/Tr.h"

void DropSelectedEntries(QStringList &names, QList<bool> &selected, int target)
{
    Q_ASSERT(names.size() == selected.size());
    qsizetype i = 0;
    int guard = int(names.size()) + 1; // every move clears a selection, so this bounds the scan
    while (i < names.size() && guard > 0) {
        if (!selected.at(i) || i == target) {
            ++i;
            continue;
        }
        const QString name = names.takeAt(i);
        selected.removeAt(i);
        // Example: names a b c d, with a and c selected and target 3. First a moves to the end,
        // giving b c d a. The scan then finds c at index 1, giving b d a c.
        const qsizetype to = target < 0 || target > names.size() ? names.size() : target;
        names.insert(to, name);
        selected.insert(to, false);
        --guard;
    }
}

void ApplyFilterOrder(TQNFileTypes &types, const QStringList &names)
{
    if (types.Items.size() < 2)
        return;
    // Current is kept by name, because replacing Items leaves the old pointer dangling. Names
    // match without regard to case, and names not found are skipped.
    const TFileTypeItem *current = types.Current();
    const QString currentName = current ? current->Name : QString();
    QList<TFileTypeItem> rest = types.Items.mid(1);
    QList<TFileTypeItem> ordered{types.Items.first()};
    for (const QString &name : names)
        for (qsizetype i = 0; i < rest.size(); ++i)
            if (rest.at(i).Name.compare(name, Qt::CaseInsensitive) == 0) {
                ordered << rest.takeAt(i);
                break;
            }
    ordered << rest;
    types.Items = ordered;
    if (current)
        types.SelectCurrent(&types.Items[types.IndexOfName(currentName)]);
}

QString CheckTabWidth(const QString &text, int *width)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return Korvex::Tr("'%1' is not a valid integer value").arg(text);
    if (value < 1 || value > 64)
        return Korvex::Tr("Tab width must be from 1 to 64.");
    *width = value;
    return {};
}
