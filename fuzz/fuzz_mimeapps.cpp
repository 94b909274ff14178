// mimeapps.list and desktop entries (one key file format): any bytes read and
// write back unchanged, and an edit changes only the list it is about.
// The first line of the input names "section<TAB>key<TAB>item"; the rest is the file.
#include "shell/MimeAppsList.h"

#include <cstdint>
#include <cstdlib>

using Korvex::TMimeAppsList;

namespace {

// Names as the association code writes them: printable, no list or key syntax.
bool validName(const QString &name, bool spaces)
{
    if (name.isEmpty() || name.trimmed() != name)
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || QStringLiteral("[]=;#").contains(c) || (!spaces && c == u' '))
            return false;
    return true;
}

int sectionCount(const QByteArray &file, const QString &section)
{
    const QByteArray header = '[' + section.toUtf8() + ']';
    int count = 0;
    for (const QByteArray &line : file.split('\n'))
        count += line.trimmed() == header;
    return count;
}

QStringList without(QStringList items, const QString &item)
{
    items.removeAll(item);
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nl = input.indexOf('\n');
    const QByteArray file = nl < 0 ? input : input.mid(nl + 1);
    const QStringList names = QString::fromUtf8(nl < 0 ? QByteArray() : input.left(nl)).split(u'\t');

    const TMimeAppsList read(file);
    if (read.ToBytes() != file)
        abort();
    if (names.size() != 3 || !validName(names[0], true) || !validName(names[1], false)
        || !validName(names[2], false))
        return 0;
    const QString &section = names[0], &key = names[1], &item = names[2];
    const QStringList before = read.Entries(section, key);
    const bool hadKey = read.HasKey(section, key);
    const bool listed = before.contains(item);
    // Files that a put-in-then-taken-out must leave byte for byte as they were.
    const bool restorable = (hadKey && !before.isEmpty())
                            || (sectionCount(file, section) == 0 && (file.isEmpty() || file.endsWith('\n')));

    TMimeAppsList first(file);
    const bool changed = first.Prepend(section, key, item);
    const QStringList after = first.Entries(section, key);
    if (after.value(0) != item || without(after, item) != without(before, item)
        || changed == (before.value(0) == item))
        abort();
    if (TMimeAppsList(first.ToBytes()).Entries(section, key) != after)
        abort();
    // A key that listed nothing goes with the item, and so does a section left empty;
    // in a file with a key or section twice (which key files should not have) the
    // other one may then be read.
    const bool keyGoes = (hadKey && before.isEmpty()) || sectionCount(file, section) > 1;
    if (!listed) {
        if (!first.Remove(section, key, item) || (!keyGoes && first.Entries(section, key) != before))
            abort();
        if (restorable && first.ToBytes() != file)
            abort();
    }

    TMimeAppsList last(file);
    if (last.Append(section, key, item) == listed)
        abort();
    const QStringList appended = last.Entries(section, key);
    if (listed ? appended != before : appended != before + QStringList{item})
        abort();
    if (!listed && (!last.Remove(section, key, item) || (!keyGoes && last.Entries(section, key) != before)))
        abort();

    TMimeAppsList set(file);
    set.SetValue(section, key, item + QStringLiteral(";x;"));
    if (set.Entries(section, key) != QStringList({item, QStringLiteral("x")}))
        abort();
    return 0;
}
