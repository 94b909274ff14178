/*
 * Keeps the ordered list of file types, picks the type for a file name, and reads and writes the
 * list as object text through ObjectBinder. One binding, describe, serves both LoadFromFile and
 * SaveToBytes. LoadFromFile reads into a copy and keeps the result only when the whole object
 * binds; a damaged but readable file goes to recover instead, which keeps the items read before
 * the damage and tops them up from a fallback list. FCurrent is an index into Items, and every
 * wholesale replacement of the list resets it to -1. OnLoaded fires only when the list was
 * replaced from a file.
 */
#include "filetypes/QNFileTypes.h"

#include "filetypes/QNMasks.h"
#include "settings/ObjectBinder.h"
#include "settings/ObjectNode.h"
#include "settings/ObjectTextFile.h"
#include "settings/ObjectTextWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Korvex;

void TFileTypeItem::Describe(ObjectBinder &b)
{
    // Each quoted key is the property name the binder uses for the member beside it, in reading
    // and in writing alike.
    b.String(QStringLiteral("Name"), &Name);
    b.Boolean(QStringLiteral("AutoIndent"), &AutoIndent);
    b.Boolean(QStringLiteral("UseTab"), &UseTab);
    b.Boolean(QStringLiteral("SmartTab"), &SmartTab);
    b.Integer(QStringLiteral("TabWidth"), &TabWidth);
    b.String(QStringLiteral("Highlighter"), &Highlighter);
    b.String(QStringLiteral("Autocomplete"), &Autocomplete);
    b.String(QStringLiteral("Filter"), &Filter);
    b.String(QStringLiteral("CMD"), &CMD);
    b.String(QStringLiteral("Param"), &Param);
    b.String(QStringLiteral("Dir"), &Dir);
    b.String(QStringLiteral("Output"), &Output);
    b.String(QStringLiteral("Comment"), &Comment);
    b.String(QStringLiteral("Help"), &Help);
}

// Lower-cases the name and turns each run of characters other than word characters, dots, pluses
// and minuses into a single underscore. For example, "C/C++" gives "c_c++.dci" and "Object Pascal"
// gives "object_pascal.dci".
QString TFileTypeItem::DefaultLibraryName() const
{
    QString library = Name.toLower();
    library.replace(QRegularExpression(QStringLiteral("[^\\w.+-]+")), QStringLiteral("_"));
    return library + QStringLiteral(".dci");
}

TQNFileTypes::TQNFileTypes()
{
    // Starting from the default list means item 0 exists from construction on, which GetDefault
    // and FindByFileName rely on.
    SetDefault();
}

TFileTypeItem TQNFileTypes::DefaultItem()
{
    // The other fields keep the struct's defaults: auto-indent on, tabs, no smart tab, width 4,
    // and no command, template library or help file.
    TFileTypeItem d;
    d.Name = QStringLiteral("Default");
    d.Highlighter = QStringLiteral("General");
    d.Filter = QStringLiteral("Any Files (*.*)|*.*");
    d.Comment = QStringLiteral("rem ");
    return d;
}

void TQNFileTypes::SetDefault()
{
    // Drops every type but a fresh default and clears the selection, because the old index could
    // point past the one-item list; OnSelectCurrent is not fired.
    Items.clear();
    Items.append(DefaultItem());
    FCurrent = -1;
}

TFileTypeItem *TQNFileTypes::GetDefault()
{
    // Refills an emptied list so that &Items[0] is valid. Like every item pointer handed out here,
    // it points into Items and stops being valid once Items is appended to or reassigned.
    if (Items.isEmpty())
        SetDefault();
    return &Items[0];
}

TFileTypeItem *TQNFileTypes::FindByFileName(const QString &name, QString *error)
{
    // Item 0 is never tested, and any item whose filter is exactly "*.*" is passed over. The first
    // item whose filter matches wins, so list order decides between overlapping masks. An empty
    // name returns the default and leaves *error untouched.
    TFileTypeItem *result = GetDefault();
    if (name.isEmpty())
        return result;
    for (qsizetype i = 1; i < Items.size(); ++i) {
        if (Items.at(i).Filter == QLatin1String("*.*"))
            continue;
        const TMaskResult r = MatchesFilter(name, Items.at(i).Filter);
        // A malformed mask stops the whole search at that item, even when a later item would
        // match, and the default type is returned.
        if (!r.ok()) {
            if (error)
                *error = r.error;
            return result;
        }
        if (r.matched)
            return &Items[i];
    }
    return result;
}

int TQNFileTypes::IndexOfName(const QString &name) const
{
    // Names compare without case, so "c/c++" finds "C/C++"; the first such item wins.
    for (qsizetype i = 0; i < Items.size(); ++i)
        if (Items.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString TQNFileTypes::GetFilter() const
{
    QStringList filters;
    // The items' filters are joined with "|"; with only the default type the result is "Any Files
    // (*.*)|*.*".
    for (const TFileTypeItem &item : Items)
        filters << item.Filter;
    return filters.join(QLatin1Char('|'));
}

TFileTypeItem *TQNFileTypes::Current() const
{
    // Null when nothing is selected or the stored index lies outside the list; the const_cast lets
    // callers edit the selected type through a const list.
    if (FCurrent < 0 || FCurrent >= Items.size())
        return nullptr;
    return const_cast<TFileTypeItem *>(&Items.at(FCurrent));
}

void TQNFileTypes::SelectCurrent(const TFileTypeItem *item)
{
    // Selection is by address, so only a pointer into this object's own Items selects anything; an
    // equal copy or null leaves FCurrent at -1. OnSelectCurrent fires in every case, including
    // when the selection is cleared or unchanged.
    FCurrent = -1;
    for (qsizetype i = 0; item && i < Items.size(); ++i)
        if (&Items.at(i) == item)
            FCurrent = int(i);
    if (OnSelectCurrent)
        OnSelectCurrent();
}

void TQNFileTypes::describe(ObjectBinder &b)
{
    // Each collection element is bound through TFileTypeItem::Describe, and elements the binder
    // adds start as default-constructed items; "Left" and "Top" are skipped by name.
    b.Collection<TFileTypeItem>(
        QStringLiteral("Items"), &Items, [](TFileTypeItem &item, ObjectBinder &ib) { item.Describe(ib); },
        [] { return TFileTypeItem{}; });
    b.Ignore(QStringLiteral("Left"));
    b.Ignore(QStringLiteral("Top"));
}

QString TQNFileTypes::LoadFromFile(const QString &path, const QString &fallback)
{
    // -1 marks a load that is not a recovery; only recover sets a count.
    FRecovered = -1;
    const ObjectTextReadResult read = ReadObjectFile(path);
    QString error = read.ok ? QString() : read.error;
    // A file holding no object, or several objects, is handled like a damaged one.
    if (error.isEmpty() && read.objects.size() != 1)
        error = QStringLiteral("one object expected");
    if (error.isEmpty()) {
        // Read into a copy so that a half-applied file never leaks into the list.
        TQNFileTypes copy;
        copy.Items = Items;
        ObjectBinder b;
        copy.describe(b);
        error = b.ReadObject(read.objects.front());
        if (error.isEmpty())
            Items = copy.Items;
    }
    // Only a file that exists and can be read goes to recovery; its path, with the platform's
    // separators, is put in front of the message. The partial tree is passed only when the reader
    // produced one.
    if (!error.isEmpty() && QFileInfo(path).isFile() && QFileInfo(path).isReadable()) {
        error = QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(path), error);
        recover(read.partial.empty() ? nullptr : &read.partial.front(), fallback);
        return error;
    }
    // A missing or unreadable file, or a sound file that binds no items at all, leaves just the
    // default type; the error, if any, is still returned.
    if (!error.isEmpty() || Items.isEmpty()) {
        SetDefault();
        return error;
    }
    // The old index means nothing for a replaced list.
    FCurrent = -1;
    if (OnLoaded)
        OnLoaded();
    return {};
}

// The finished types of a damaged file, then those of the fallback list that
// are not among them, in its order.
void TQNFileTypes::recover(const ObjectNode *partial, const QString &fallback)
{
    QList<TFileTypeItem> kept;
    for (const ObjectProperty &p : partial ? partial->properties : std::vector<ObjectProperty>()) {
        if (p.name.compare(QLatin1String("Items"), Qt::CaseInsensitive) != 0
            || p.value.kind != ObjectValue::Kind::Collection)
            continue;
        // Each element of an "Items" collection (key matched without case) is bound into a fresh
        // item. The first element that fails ends that collection, so items after the damage are
        // dropped even when they are sound.
        for (const ObjectItem &properties : p.value.items) {
            TFileTypeItem item;
            ObjectBinder b;
            item.Describe(b);
            if (!b.Read(properties).isEmpty())
                break;
            kept.append(item);
        }
    }
    // Counted before the fallback is merged, so it covers only the file's own items and may be 0.
    FRecovered = int(kept.size());
    TQNFileTypes shipped;
    // The fallback is loaded with no fallback of its own; if it is damaged too, its load returns
    // an error and only the kept items are used. Names are checked without case against the
    // growing list, so kept {Default, C/C++} with shipped {Default, C/C++, Java} gives {Default,
    // C/C++, Java}.
    if (!fallback.isEmpty() && shipped.LoadFromFile(fallback).isEmpty()) {
        Items = kept;
        for (const TFileTypeItem &item : shipped.Items)
            if (IndexOfName(item.Name) < 0)
                Items.append(item);
    } else if (!kept.isEmpty()) {
        Items = kept;
    } else {
        // Nothing was kept and no fallback loaded: the default list is used, and OnLoaded is not
        // fired.
        SetDefault();
        return;
    }
    FCurrent = -1;
    if (OnLoaded)
        OnLoaded();
}

// Writes one object named "TQNFileTypes" holding the items; the method is not const because
// describe hands the binder the members' addresses.
QByteArray TQNFileTypes::SaveToBytes()
{
    ObjectBinder b;
    describe(b);
    return WriteObjectText(b.WriteObject(QStringLiteral("TQNFileTypes")));
}

WriteResult TQNFileTypes::SaveToFile(const QString &path)
{
    return WriteFileAtomic(path, SaveToBytes());
}

QString EnsureFileTypesFile(const QString &dataFolder, const QString &programFolder)
{
    const QString target = QDir(dataFolder).filePath(QStringLiteral("filetypes.cfg"));
    // The copy is made only when nothing of that name exists yet, so an edited list is left alone.
    // If the shipped file cannot be opened, the returned path names a missing file and
    // LoadFromFile then gives the default list.
    if (QFileInfo::exists(target))
        return target;
    QFile shipped(QDir(programFolder).filePath(QStringLiteral("filetypes.cfg")));
    if (shipped.open(QIODevice::ReadOnly)) {
        QDir().mkpath(dataFolder);
        WriteFileAtomic(target, shipped.readAll());
    }
    return target;
}
