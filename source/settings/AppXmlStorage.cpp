/*
 * Keeps a settings XML file in memory as a tree of Element nodes, each with a name, its text and
 * ordered children. A path is split into cleaned element names and walked from the root: find
 * serves reads, findOrCreate serves writes, and the typed Read and Write methods keep every value
 * as element text. Reload decodes the file by its byte-order mark or declared encoding and
 * rebuilds the tree with a stack of open elements; on malformed input it keeps what was complete
 * and marks the storage damaged. Flush writes the whole tree as indented UTF-8, first copying a
 * damaged file aside under a free ".damaged" name.
 */
#include "settings/AppXmlStorage.h"

#include "settings/AnsiText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <vector>

namespace Korvex {

// Children are held by value, so a pointer to a child is valid only until its parent's vector
// grows or shrinks. Reload only adds children to the element on top of its stack, so the pointers
// lower in the stack stay valid.
struct TAppXmlStorage::Element {
    QString name;
    QString text;
    std::vector<Element> children;

    // Returns the first child of that name; a later child with the same name is never reached by a
    // path.
    Element *child(const QString &childName)
    {
        for (Element &c : children)
            if (c.name == childName)
                return &c;
        return nullptr;
    }
    const Element *child(const QString &childName) const
    {
        return const_cast<Element *>(this)->child(childName);
    }
};

namespace {

// Levels Reload accepts below the root; a deeper file is reported as damaged.
constexpr int MaxDepth = 256;

// Both '/' and '\' separate, and the empty parts left by leading, trailing or doubled separators
// are skipped: "A\\B/" gives ["A", "B"]. An empty path gives an empty list, which addresses the
// root itself.
QStringList splitPath(const QString &path)
{
    // Split by hand: a regular expression built for every look-up of a setting
    // made the reading of the settings a tenth of the start-up.
    QStringList parts;
    qsizetype start = 0;
    // The loop runs one step past the end so that the last part is cut off at i == size.
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path.at(i) != QLatin1Char('/') && path.at(i) != QLatin1Char('\\'))
            continue;
        if (i > start)
            parts << TAppXmlStorage::ElementName(path.mid(start, i - start));
        start = i + 1;
    }
    return parts;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-');
}

// Text as element content: the five standard escapes; CR kept as a reference so
// it survives the reader's line-end normalisation; characters XML 1.0 cannot
// carry at all are dropped rather than making the whole file unreadable.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default:
            // Control characters other than tab and LF are dropped (CR is written as a reference
            // above): "a\x01b" is written as "ab".
            if (c.unicode() < 32 && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
                break;
            if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                break;
            // A surrogate is written only as the high half of a pair, both halves copied at once;
            // a lone half is dropped.
            if (c.isSurrogate()) {
                const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
                if (!pair)
                    break;
                out += c;
                out += text.at(++i);
                break;
            }
            out += c;
        }
    }
    return out;
}

// Two spaces of indent per level. A leaf with empty text self-closes and reads back as an existing
// element with empty text. A parent's own text goes right after its start tag, before its
// children; Reload trims a parent's text, so blanks around it are lost.
void writeElement(QString &out, const TAppXmlStorage::Element &e, int level)
{
    const QString indent(level * 2, QLatin1Char(' '));
    out += indent + QLatin1Char('<') + e.name;
    if (e.children.empty()) {
        if (e.text.isEmpty())
            out += QLatin1String("/>\n");
        else
            out += QLatin1Char('>') + escaped(e.text) + QLatin1String("</") + e.name + QLatin1String(">\n");
        return;
    }
    out += QLatin1Char('>') + escaped(e.text) + QLatin1Char('\n');
    for (const TAppXmlStorage::Element &c : e.children)
        writeElement(out, c, level + 1);
    out += indent + QLatin1String("</") + e.name + QLatin1String(">\n");
}

// The declared encoding decides how the bytes are read; see the class comment.
QString decodeFile(const QByteArray &bytes)
{
    // A UTF-8 mark is cut off; a UTF-16 mark of either byte order sends the whole buffer to the
    // UTF-16 decoder.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16);
        return decoder.decode(bytes);
    }
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    // Only the first 200 bytes are searched, read as Latin-1 so each byte is one character. No
    // declaration, or a UTF-8 one, means UTF-8; any other name means the ANSI code page:
    // encoding="ISO-8859-1" becomes "iso-8859-1" and goes to AnsiText::Decode.
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(bytes.left(200)));
    const QString encoding = m.hasMatch() ? m.captured(1).toLower() : QString();
    if (encoding.isEmpty() || encoding == QLatin1String("utf-8") || encoding == QLatin1String("utf8"))
        return QString::fromUtf8(bytes);
    return AnsiText::Decode(bytes);
}

} // namespace

// Clear and Reload give the root this name again, so a file is written under rootName whatever its
// root was called.
TAppXmlStorage::TAppXmlStorage(const QString &rootName)
    : FRootName(rootName), FRoot(std::make_unique<Element>())
{
    FRoot->name = rootName;
}

TAppXmlStorage::~TAppXmlStorage() = default;

// Only a different name forgets the damage state; the same name keeps it, so a later Flush still
// copies the damaged file aside first.
void TAppXmlStorage::SetFileName(const QString &fileName)
{
    if (fileName != FFileName) {
        FDamaged = false;
        FDamagedCopy.clear();
    }
    FFileName = fileName;
}

// The file name and the damage state are kept; only the values go.
void TAppXmlStorage::Clear()
{
    FRoot = std::make_unique<Element>();
    FRoot->name = FRootName;
}

bool TAppXmlStorage::Reload()
{
    // Clearing first means a file that cannot be opened leaves an empty tree rather than the old
    // values.
    Clear();
    FLoadError.clear();
    FDamaged = false;
    QFile file(FFileName);
    if (!file.exists()) {
        FDamagedCopy.clear();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        FLoadError = file.errorString();
        return false;
    }
    QXmlStreamReader reader(decodeFile(file.readAll()));
    auto root = std::make_unique<Element>();
    std::vector<Element *> stack;
    bool seenRoot = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Reading stops at a second top-level start element; anything after it is ignored.
            if (stack.empty()) {
                if (seenRoot)
                    break;
                seenRoot = true;
                root->name = reader.name().toString();
                stack.push_back(root.get());
            } else {
                // The stack holds the root too, so at most MaxDepth levels are built below it:
                // with the root and 256 open descendants on the stack, the next start element
                // raises an error.
                if (stack.size() > MaxDepth) {
                    reader.raiseError(QStringLiteral("Elements nested too deeply"));
                    break;
                }
                Element &parent = *stack.back();
                parent.children.push_back(Element{reader.name().toString(), {}, {}});
                stack.push_back(&parent.children.back());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            stack.pop_back();
        } else if (token == QXmlStreamReader::Characters && !stack.empty()) {
            // A value can arrive as several Characters tokens, for example text followed by a
            // CDATA section, so the pieces are appended.
            stack.back()->text += reader.text();
        }
    }
    // A document without a root element counts as damaged even when the reader reports no error.
    const bool damaged = reader.hasError() || !seenRoot;
    if (damaged) {
        FLoadError = reader.hasError() ? QStringLiteral("Line %1: %2").arg(reader.lineNumber()).arg(reader.errorString())
                                       : QStringLiteral("No root element");
        FDamaged = true;
        // Keep every value read before the damage. An element still open where the
        // text broke off may hold half a value: a leaf is dropped, a parent keeps
        // only its finished children.
        for (qsizetype i = qsizetype(stack.size()) - 1; i > 0; --i) {
            if (stack[i]->children.empty())
                stack[i - 1]->children.pop_back();
            else
                stack[i]->text.clear();
        }
        // The root is never removed, only its partial text is cleared.
        if (!stack.empty())
            stack.front()->text.clear();
        keepDamagedCopyName(file);
    } else {
        FDamagedCopy.clear();
    }
    // Blanks between child elements are layout, not values.
    std::vector<Element *> pending{root.get()};
    while (!pending.empty()) {
        Element *e = pending.back();
        pending.pop_back();
        if (!e->children.empty()) {
            e->text = e->text.trimmed();
            for (Element &c : e->children)
                pending.push_back(&c);
        }
    }
    // The file's own root name is ignored, so a file with a differently named root is still read.
    root->name = FRootName;
    FRoot = std::move(root);
    return !damaged;
}

// Tries "<f>.damaged", then "<f>.damaged.1", "<f>.damaged.2" and so on. QFileInfo::exists follows
// links and is false for a dangling one, so isSymLink keeps such a name counted as taken.
QString TAppXmlStorage::NextDamagedName(const QString &fileName)
{
    QString name = fileName + QLatin1String(".damaged");
    for (int n = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = fileName + QLatin1String(".damaged.") + QString::number(n);
    return name;
}

// A damaged file read again (another instance asked for a reload) that is already
// kept needs no second copy.
void TAppXmlStorage::keepDamagedCopyName(QFile &file)
{
    // Without an earlier copy there is nothing to check; KeepDamagedCopy will make one when asked.
    if (FDamagedCopy.isEmpty())
        return;
    QFile copy(FDamagedCopy);
    // seek(0) is needed because Reload has already read the file to its end. The copy's name is
    // kept only when its bytes equal the file's exactly; any failure to open or read forgets it,
    // so a fresh copy is made.
    if (!file.seek(0) || !copy.open(QIODevice::ReadOnly) || copy.readAll() != file.readAll())
        FDamagedCopy.clear();
}

WriteResult TAppXmlStorage::KeepDamagedCopy()
{
    // Makes at most one copy for each damaged file, and nothing when the file was read without
    // damage.
    if (!FDamaged || !FDamagedCopy.isEmpty())
        return {true, {}};
    QFile old(FFileName);
    if (!old.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(FFileName), old.errorString())};
    const QString name = NextDamagedName(FFileName);
    const WriteResult copied = WriteFileAtomic(name, old.readAll());
    // The name is remembered only when the copy was written, so a failed copy is tried again on
    // the next call.
    if (copied)
        FDamagedCopy = name;
    return copied;
}

WriteResult TAppXmlStorage::Flush(DamagedFile damaged)
{
    if (FFileName.isEmpty())
        return {false, QStringLiteral("No file name set for the \"%1\" storage").arg(FRootName)};
    // Damage matters only while the file still exists; if it is gone, the tree is written straight
    // away.
    if (FDamaged && QFileInfo::exists(FFileName)) {
        if (damaged == DamagedFile::Keep)
            return {false, QStringLiteral("\"%1\" was damaged and is kept until the settings are saved")
                               .arg(QDir::toNativeSeparators(FFileName))};
        const WriteResult copied = KeepDamagedCopy();
        // A failed copy aborts the write, so a damaged file is never replaced before a copy of it
        // exists.
        if (!copied)
            return copied;
    }
    // The declaration is always UTF-8, so the next Reload takes the UTF-8 path.
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    writeElement(out, *FRoot, 0);
    if (!QDir().mkpath(QFileInfo(FFileName).absolutePath()))
        return {false, QStringLiteral("Cannot create folder \"%1\"")
                           .arg(QDir::toNativeSeparators(QFileInfo(FFileName).absolutePath()))};
    const WriteResult result = WriteFileAtomic(FFileName, out.toUtf8());
    if (result) {
        // After a successful write the file is no longer damaged, so the next Flush makes no copy.
        FDamaged = false;
        FDamagedCopy.clear();
    }
    return result;
}

// Characters are replaced one for one: "2 Files" gives "__Files" and an empty text gives "_".
// Different texts can map to the same name ("a b" and "a_b"), and each half of a surrogate pair
// becomes its own "_".
QString TAppXmlStorage::ElementName(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("_");
    QString name = text;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (i == 0 ? !isNameStart(c) : !isNameChar(c))
            name[i] = QLatin1Char('_');
    }
    return name;
}

const TAppXmlStorage::Element *TAppXmlStorage::find(const QString &path) const
{
    const Element *e = FRoot.get();
    for (const QString &part : splitPath(path)) {
        e = e->child(part);
        if (!e)
            return nullptr;
    }
    return e;
}

TAppXmlStorage::Element *TAppXmlStorage::findOrCreate(const QString &path)
{
    Element *e = FRoot.get();
    for (const QString &part : splitPath(path)) {
        Element *next = e->child(part);
        if (!next) {
            // Adding a child may move its siblings in memory; only the pointer to the new child is
            // used afterwards.
            e->children.push_back(Element{part, {}, {}});
            next = &e->children.back();
        }
        e = next;
    }
    return e;
}

bool TAppXmlStorage::PathExists(const QString &path) const
{
    return find(path) != nullptr;
}

QStringList TAppXmlStorage::ElementNames(const QString &path) const
{
    QStringList names;
    if (const Element *e = find(path))
        for (const Element &c : e->children)
            names << c.name;
    return names;
}

// An empty path, or one of separators only, clears the whole document.
void TAppXmlStorage::DeleteSubTree(const QString &path)
{
    QStringList parts = splitPath(path);
    if (parts.isEmpty()) {
        Clear();
        return;
    }
    const QString last = parts.takeLast();
    Element *parent = FRoot.get();
    for (const QString &part : parts) {
        parent = parent->child(part);
        if (!parent)
            return;
    }
    // Removes every child of that name, including duplicates that a path look-up cannot reach; a
    // missing parent leaves the tree unchanged.
    std::erase_if(parent->children, [&](const Element &c) { return c.name == last; });
}

bool TAppXmlStorage::readValue(const QString &path, QString &value) const
{
    // A missing element is told apart from an element with empty text, so only a missing element
    // yields the caller's default.
    const Element *e = find(path);
    if (!e)
        return false;
    value = e->text;
    return true;
}

QString TAppXmlStorage::ReadString(const QString &path, const QString &def) const
{
    QString value;
    return readValue(path, value) ? value : def;
}

void TAppXmlStorage::WriteString(const QString &path, const QString &value)
{
    findOrCreate(path)->text = value;
}

bool TAppXmlStorage::ParseInteger(const QString &text, int &value)
{
    bool ok = false;
    // Decimal only, blanks trimmed: " 42 " gives 42, while "0x10" or a value beyond int fails and
    // leaves value unchanged.
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

int TAppXmlStorage::ReadInteger(const QString &path, int def) const
{
    QString text;
    int value = def;
    if (readValue(path, text) && ParseInteger(text, value))
        return value;
    return def;
}

void TAppXmlStorage::WriteInteger(const QString &path, int value)
{
    WriteString(path, QString::number(value));
}

bool TAppXmlStorage::ParseBoolean(const QString &text, bool &value)
{
    // Upper-casing makes the test case-insensitive: "yes" is true, "1" is rejected.
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("TRUE") || t == QLatin1String("YES") || t == QLatin1String("Y"))
        value = true;
    else if (t == QLatin1String("FALSE") || t == QLatin1String("NO") || t == QLatin1String("N"))
        value = false;
    else
        return false;
    return true;
}

bool TAppXmlStorage::ReadBoolean(const QString &path, bool def) const
{
    QString text;
    bool value = def;
    if (readValue(path, text) && ParseBoolean(text, value))
        return value;
    return def;
}

void TAppXmlStorage::WriteBoolean(const QString &path, bool value)
{
    WriteString(path, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

int TAppXmlStorage::ReadEnumeration(const QString &path, const QStringList &names, int def) const
{
    QString text;
    if (!readValue(path, text))
        return def;
    text = text.trimmed();
    // The index of the first name equal to the trimmed text, ignoring case; no match gives def.
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return def;
}

void TAppXmlStorage::WriteEnumeration(const QString &path, const QStringList &names, int value)
{
    // An index outside the list writes an empty text, since QList::value returns an empty string
    // there; reading that back gives the default.
    WriteString(path, names.value(value));
}

bool TAppXmlStorage::ReadStringList(const QString &path, QStringList &list) const
{
    const Element *e = find(path);
    if (!e)
        return false;
    int count = 0;
    // No "Count" element means an empty list and true; a negative or non-numeric count means false
    // and the list untouched.
    if (const Element *c = e->child(QStringLiteral("Count"))) {
        if (!ParseInteger(c->text, count) || count < 0)
            return false;
    }
    // A count beyond the items present cannot be honoured; it only costs memory.
    count = std::min<int>(count, int(e->children.size()));
    // One look-up table instead of a search per item: lists may be long.
    QHash<QString, const Element *> items;
    // The first element of each name is taken, the same one a path look-up finds.
    for (const Element &c : e->children)
        if (!items.contains(c.name))
            items.insert(c.name, &c);
    QStringList result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        const Element *item = items.value(QStringLiteral("Item%1").arg(i));
        // A missing item keeps its place as an empty string: Count 3 with only Item0 "a" and Item2
        // "c" gives ["a", "", "c"].
        result << (item ? item->text : QString());
    }
    list = result;
    return true;
}

QStringList TAppXmlStorage::ReadStringList(const QString &path, const QStringList &def) const
{
    QStringList list = def;
    ReadStringList(path, list);
    return list;
}

void TAppXmlStorage::WriteStringList(const QString &path, const QStringList &list)
{
    Element *e = findOrCreate(path);
    const int count = int(list.size());
    // Only items at or beyond the new count are removed: after a list of five, writing two removes
    // Item2 to Item4. A name after "Item" that is not a number is kept.
    std::erase_if(e->children, [count](const Element &c) {
        if (!c.name.startsWith(QLatin1String("Item")))
            return false;
        bool ok = false;
        const int index = c.name.mid(4).toInt(&ok);
        return ok && index >= count;
    });
    // Add what is missing first (the vector may move), then fill through one table.
    QStringList names{QStringLiteral("Count")};
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Item%1").arg(i);
    QSet<QString> present;
    for (const Element &c : e->children)
        present.insert(c.name);
    for (const QString &name : names)
        if (!present.contains(name))
            e->children.push_back(Element{name, {}, {}});
    QHash<QString, Element *> byName;
    for (Element &c : e->children)
        if (!byName.contains(c.name))
            byName.insert(c.name, &c);
    // "Count" is present now, having been added above if it was missing.
    byName.value(names.at(0))->text = QString::number(count);
    for (int i = 0; i < count; ++i)
        byName.value(names.at(i + 1))->text = list.at(i);
}

} // namespace Korvex
