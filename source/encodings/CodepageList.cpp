/*
 * Builds the program's named list of code pages from what the platform reports, and derives the
 * short choice lists of the file dialogs from a list. SupportedCodepageEntries splits the known
 * pages into a described group and a plain group, and BuildCodepageList stores them in the one
 * shared list. NameOf and CodepageOf search a list by number or by name. BuildEncodingChoices and
 * DefaultUserCodepageNames rely on those lookups, so against an empty list they give 0 numbers and
 * no names.
 */
#include "encodings/CodepageList.h"

#include "encodings/Codepage.h"
#include "platform/SystemCodepage.h"
#include "platform/Tr.h"

#include <algorithm>

namespace Korvex {

// Linear search; the first entry with the number wins, so a page listed twice is named by its
// earlier entry.
QString TCodepageList::NameOf(int codepage) const
{
    for (const TCodepageEntry &e : FEntries) {
        if (e.codepage == codepage)
            return e.name;
    }
    return QString();
}

// An unknown name gives 0, the same value as cpNone, and BuildEncodingChoices passes that value on
// unchanged.
int TCodepageList::CodepageOf(const QString &name) const
{
    for (const TCodepageEntry &e : FEntries) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e.codepage;
    }
    return 0;
}

TCodepageList &CodepageList()
{
    // Function-local static: it is built empty on the first call and then shared by every caller.
    static TCodepageList list;
    return list;
}

QList<TCodepageEntry> SupportedCodepageEntries()
{
    QList<TCodepageEntry> described, plain;
    bool has1200 = false, has1201 = false;
    for (const TCodepageInfo &info : KnownCodepages()) {
        has1200 |= info.codepage == cpUtf16LE;
        has1201 |= info.codepage == cpUtf16BE;
        if (!info.description.isEmpty())
            described.append({info.description, info.codepage});
        else
            plain.append({QString::fromLatin1(info.iconvName), info.codepage});
    }
    // The two UTF-16 pages are added under fixed names when KnownCodepages did not list them, so
    // the result always holds them.
    if (!has1200)
        described.append({QStringLiteral("Unicode"), cpUtf16LE});
    if (!has1201)
        described.append({QStringLiteral("Unicode Big Endian"), cpUtf16BE});
    // Entries with equal names, such as two pages with the same description, are ordered by
    // number, so the sort gives one fixed order.
    auto byName = [](const TCodepageEntry &a, const TCodepageEntry &b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.codepage < b.codepage;
    };
    std::sort(described.begin(), described.end(), byName);
    std::sort(plain.begin(), plain.end(), byName);
    return described + plain;
}

void BuildCodepageList()
{
    CodepageList().SetEntries(SupportedCodepageEntries());
}

QList<TCodepageEntry> BuildEncodingChoices(const QStringList &userList, const TCodepageList &list,
    const TEncodingChoiceTexts &texts, QList<int> *userCodepages)
{
    const int sys = SystemAnsiCodepage();
    QList<TCodepageEntry> choices;
    choices.append({texts.autoselect, cpAutoselect});
    QString def = texts.defaultFormat;
    def.replace(QLatin1String("%d"), QString::number(sys));
    choices.append({def, sys});
    choices.append({QString(), cpNone});
    if (userCodepages)
        userCodepages->clear();
    for (const QString &name : userList) {
        const int cp = list.CodepageOf(name);
        // Stored by the English name; shown in the chosen language.
        choices.append({Tr(name), cp});
        if (userCodepages)
            userCodepages->append(cp);
    }
    if (!userList.isEmpty())
        choices.append({QString(), cpNone});
    choices.append({texts.edit, cpNone});
    return choices;
}

QStringList DefaultUserCodepageNames(const TCodepageList &list)
{
    QStringList names;
    for (const int cp : {1251, 866, 20866, 1252, 28595, int(cpUtf8), int(cpUtf16LE), int(cpUtf16BE)})
        if (const QString name = list.NameOf(cp); !name.isEmpty())
            names << name;
    return names;
}

} // namespace Korvex
