/*
 * Edits a file of [section] headers and key=value lines while keeping every byte it does not
 * change. The constructor splits the file into lines, each with its own line ending, and ToBytes
 * joins them back as they were. Lookups find a section by its bracketed header, then a key among
 * the lines up to the next header. Prepend, Append, Remove and SetValue either change only the
 * part after the first "=" of one line, insert a new key right below its section header, or delete
 * a key line and a section left empty. Values are ;-separated lists whose items are compared
 * trimmed.
 */
#include "shell/MimeAppsList.h"

namespace Korvex {

namespace {

bool isHeader(const QByteArray &line, QString *name = nullptr)
{
    // A header is any line that, trimmed, begins with "[" and ends with "]"; the name between the
    // brackets is taken as it stands.
    const QByteArray t = line.trimmed();
    if (!t.startsWith('[') || !t.endsWith(']'))
        return false;
    if (name)
        *name = QString::fromUtf8(t.mid(1, t.size() - 2));
    return true;
}

// "key=value" with the key trimmed; comments and blank lines have none.
bool keyOf(const QByteArray &line, QString *key)
{
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || t.startsWith('#'))
        return false;
    // The key is cut from the untrimmed line and then trimmed, so spaces before the key or the "="
    // are allowed; a line without "=" has no key.
    const int eq = line.indexOf('=');
    if (eq < 0)
        return false;
    *key = QString::fromUtf8(line.left(eq).trimmed());
    return true;
}

QStringList splitList(const QByteArray &value)
{
    QStringList items;
    // Empty items, such as the ones a trailing ";" or ";;" leaves, are dropped: "a;b;" gives a and
    // b.
    for (const QByteArray &part : value.split(';')) {
        const QByteArray item = part.trimmed();
        if (!item.isEmpty())
            items << QString::fromUtf8(item);
    }
    return items;
}

// value without the first listed occurrence of item (with its ";"), the rest as
// written; false when item is not listed. Bytes, not text: a list holding bytes
// that are no UTF-8 keeps them when an item of ours comes or goes.
bool cutItem(QByteArray &value, const QByteArray &item)
{
    qsizetype start = 0;
    // start can equal value.size() when the value ends in ";", so the empty tail after it is also
    // checked as the last item.
    while (start <= value.size()) {
        qsizetype end = value.indexOf(';', start);
        const bool last = end < 0;
        if (last)
            end = value.size();
        if (value.mid(start, end - start).trimmed() == item) {
            // A matched item is removed with the ";" after it, or, as the last item, up to the
            // end. Cutting b from "a;b;c" leaves "a;c", and cutting c leaves "a;".
            value.remove(start, (last ? end : end + 1) - start);
            return true;
        }
        if (last)
            break;
        start = end + 1;
    }
    return false;
}

} // namespace

TMimeAppsList::TMimeAppsList(const QByteArray &bytes)
{
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', pos);
        Line line;
        // A file that does not end in a line break leaves its last line with an empty eol, so
        // ToBytes writes nothing after it.
        if (nl < 0) {
            line.text = bytes.mid(pos);
            pos = bytes.size();
        } else {
            line.text = bytes.mid(pos, nl - pos);
            line.eol = "\n";
            // A CR before the LF goes into eol rather than into the text, so header and key checks
            // never see it and a CR LF file stays CR LF.
            if (line.text.endsWith('\r')) {
                line.text.chop(1);
                line.eol = "\r\n";
            }
            pos = nl + 1;
        }
        FLines << line;
    }
}

QByteArray TMimeAppsList::ToBytes() const
{
    QByteArray out;
    for (const Line &line : FLines)
        out += line.text + line.eol;
    return out;
}

int TMimeAppsList::sectionStart(const QString &section) const
{
    QString name;
    // Only the first section of a name counts; a repeated header further down is never found.
    for (int i = 0; i < FLines.size(); ++i)
        if (isHeader(FLines[i].text, &name) && name == section)
            return i;
    return -1;
}

int TMimeAppsList::sectionEnd(int header) const
{
    int i = header + 1;
    // A section runs to the next header or to the end of the file; the result is one past its last
    // line.
    while (i < FLines.size() && !isHeader(FLines[i].text))
        ++i;
    return i;
}

int TMimeAppsList::keyLine(const QString &section, const QString &key) const
{
    const int header = sectionStart(section);
    if (header < 0)
        return -1;
    QString name;
    for (int i = header + 1, end = sectionEnd(header); i < end; ++i)
        if (keyOf(FLines[i].text, &name) && name == key)
            return i;
    return -1;
}

QByteArray TMimeAppsList::valueOf(const QByteArray &line)
{
    // The value is everything after the first "=", untrimmed; every line that keyLine returns has
    // one.
    return line.mid(line.indexOf('=') + 1);
}

void TMimeAppsList::setValueAt(int index, const QByteArray &value)
{
    QByteArray &text = FLines[index].text;
    // The key and the "=" stay as written; only the bytes after them are replaced.
    text = text.left(text.indexOf('=') + 1) + value;
}

QByteArray TMimeAppsList::newLineBreak() const
{
    for (const Line &line : FLines)
        if (!line.eol.isEmpty())
            return line.eol;
    // New lines copy the first line ending found in the file; an empty file, or one with a single
    // unterminated line, gets LF.
    return "\n";
}

int TMimeAppsList::insertKey(const QString &section, const QString &key, const QString &value)
{
    const QByteArray eol = newLineBreak();
    int header = sectionStart(section);
    if (header < 0) {
        // An unterminated last line first gets a line ending; without it the new header would be
        // joined onto that line.
        if (!FLines.isEmpty() && FLines.last().eol.isEmpty())
            FLines.last().eol = eol;
        FLines << Line{'[' + section.toUtf8() + ']', eol};
        header = int(FLines.size()) - 1;
    } else if (FLines[header].eol.isEmpty()) {
        // A header at the very end without a line break gets one, so the key inserted below it
        // starts on its own line.
        FLines[header].eol = eol;
    }
    // Right below the header: the lines after it keep their places and bytes.
    FLines.insert(header + 1, Line{key.toUtf8() + '=' + value.toUtf8(), eol});
    return header + 1;
}

QStringList TMimeAppsList::Entries(const QString &section, const QString &key) const
{
    const int i = keyLine(section, key);
    return i < 0 ? QStringList() : splitList(valueOf(FLines[i].text));
}

bool TMimeAppsList::HasKey(const QString &section, const QString &key) const
{
    return keyLine(section, key) >= 0;
}

bool TMimeAppsList::Prepend(const QString &section, const QString &key, const QString &item)
{
    const int i = keyLine(section, key);
    if (i < 0) {
        // A missing key is created holding the item and a trailing ";".
        insertKey(section, key, item + QLatin1Char(';'));
        return true;
    }
    QByteArray value = valueOf(FLines[i].text);
    const QStringList items = splitList(value);
    // When the item is already first, nothing changes and false reports that.
    if (!items.isEmpty() && items.first() == item)
        return false;
    const QByteArray bytes = item.toUtf8();
    // Any later copy is cut first so that the item appears only once: prepending b to "a;b;" gives
    // "b;a;".
    cutItem(value, bytes);
    setValueAt(i, bytes + ';' + value);
    return true;
}

bool TMimeAppsList::Append(const QString &section, const QString &key, const QString &item)
{
    const int i = keyLine(section, key);
    if (i < 0) {
        insertKey(section, key, item + QLatin1Char(';'));
        return true;
    }
    QByteArray value = valueOf(FLines[i].text);
    if (splitList(value).contains(item))
        return false;
    const QByteArray trimmed = value.trimmed();
    // A value that does not end in ";" gets one before the item is added: appending b to "a" gives
    // "a;b;".
    if (!trimmed.isEmpty() && !trimmed.endsWith(';'))
        value += ';';
    setValueAt(i, value + item.toUtf8() + ';');
    return true;
}

bool TMimeAppsList::Remove(const QString &section, const QString &key, const QString &item)
{
    const int i = keyLine(section, key);
    if (i < 0)
        return false;
    QByteArray value = valueOf(FLines[i].text);
    if (!cutItem(value, item.toUtf8()))
        return false;
    // If items remain, the shortened value is written back. A key left empty is deleted, and then
    // its section header too if no line at all is left under it.
    if (!splitList(value).isEmpty()) {
        setValueAt(i, value);
        return true;
    }
    FLines.removeAt(i);
    const int header = sectionStart(section);
    if (header >= 0 && sectionEnd(header) == header + 1)
        FLines.removeAt(header);
    return true;
}

void TMimeAppsList::SetValue(const QString &section, const QString &key, const QString &value)
{
    const int i = keyLine(section, key);
    // Unlike the list methods, SetValue replaces the whole value as given, with no ";" added.
    if (i < 0)
        insertKey(section, key, value);
    else
        setValueAt(i, value.toUtf8());
}

} // namespace Korvex
