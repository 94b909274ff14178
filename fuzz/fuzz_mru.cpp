// mru.xml: the histories of the combo boxes read from a damaged file as far as
// it goes, and what was read writes out and reads back the same.
#include "FuzzFile.h"
#include "search/HistoryList.h"
#include "settings/AppXmlStorage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Korvex::TAppXmlStorage storage(QStringLiteral("MRU"));
    storage.SetFileName(WriteFuzzFile(QStringLiteral("mru.xml"), data, size));
    if (!storage.Reload())
        return 0;
    Korvex::TAppXmlStorage copy(QStringLiteral("MRU"));
    copy.SetFileName(FuzzFolder() + QStringLiteral("/mru-copy.xml"));
    QHash<QString, QStringList> lists;
    for (const QString &name : storage.ElementNames(QString())) {
        QStringList items;
        if (!storage.ReadStringList(name, items))
            continue;
        Korvex::THistoryList::Trim(items, 20);
        (void)Korvex::THistoryList::Add(items, QStringLiteral("fuzz"), false, 20);
        lists.insert(name, items);
        copy.WriteStringList(name, items);
    }
    if (!copy.Flush().ok)
        return 0;
    Korvex::TAppXmlStorage again(QStringLiteral("MRU"));
    again.SetFileName(copy.FileName());
    if (!again.Reload())
        abort();
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        QStringList items;
        if (!again.ReadStringList(it.key(), items) || items != it.value())
            abort();
    }
    return 0;
}
