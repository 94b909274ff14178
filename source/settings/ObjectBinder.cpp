/*
 * Each Describe call registers one entry per property: a getter that produces an ObjectValue, a
 * setter that returns an error text, and an optional default test. The typed helpers wrap Custom,
 * which turns a false from a bool setter into the "Invalid value" message; Collection and Nested
 * build child binders from the same description. Write walks the entries, while Read looks up each
 * parsed property by name and applies it, so a property is handled the same way in both
 * directions.
 */
#include "settings/ObjectBinder.h"

#include <limits>

namespace Korvex {

int ObjectBinder::IndexOfName(const QStringList &names, const QString &name)
{
    // Linear scan; when a name appears twice, the first one wins.
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ObjectBinder::add(const QString &name, Getter get, ErrorSetter set, IsDefault isDefault)
{
    entries.push_back({name, std::move(get), std::move(set), std::move(isDefault)});
}

QString ObjectBinder::invalidValue(const QString &name)
{
    return QStringLiteral("Invalid value for property \"%1\"").arg(name);
}

void ObjectBinder::Custom(const QString &name, Getter get, Setter set, IsDefault isDefault)
{
    add(
        name, std::move(get),
        [name, set = std::move(set)](const ObjectValue &v) { return set(v) ? QString() : invalidValue(name); },
        std::move(isDefault));
}

void ObjectBinder::Integer(const QString &name, int *field, std::optional<int> def)
{
    Custom(
        name, [field] { return ObjectValue::Int(*field); },
        [field](const ObjectValue &v) {
            // The reader keeps integers as qint64, so a value such as 3000000000 is refused here
            // instead of being truncated to int.
            if (v.kind != ObjectValue::Kind::Integer || v.integer < std::numeric_limits<int>::min()
                || v.integer > std::numeric_limits<int>::max())
                return false;
            *field = int(v.integer);
            return true;
        },
        def ? IsDefault([field, d = *def] { return *field == d; }) : IsDefault());
}

void ObjectBinder::Boolean(const QString &name, bool *field, std::optional<bool> def)
{
    Custom(
        name, [field] { return ObjectValue::Bool(*field); },
        [field](const ObjectValue &v) {
            if (v.kind != ObjectValue::Kind::Identifier)
                return false;
            // "true" and "TRUE" are accepted as well; any other identifier fails.
            if (v.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                *field = true;
            else if (v.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                *field = false;
            else
                return false;
            return true;
        },
        def ? IsDefault([field, d = *def] { return *field == d; }) : IsDefault());
}

void ObjectBinder::String(const QString &name, QString *field)
{
    // Emptiness serves as the default test, which is how empty strings are left out of Write.
    Custom(
        name, [field] { return ObjectValue::Str(*field); },
        [field](const ObjectValue &v) {
            if (v.kind != ObjectValue::Kind::String)
                return false;
            *field = v.text;
            return true;
        },
        [field] { return field->isEmpty(); });
}

void ObjectBinder::Set(const QString &name, QStringList *field)
{
    // No default test is given, so a set is always written, even when it is "[]".
    Custom(
        name, [field] { return ObjectValue::SetOf(*field); },
        [field](const ObjectValue &v) {
            if (v.kind != ObjectValue::Kind::Set)
                return false;
            *field = v.names;
            return true;
        });
}

void ObjectBinder::SetBits(const QString &name, int *field, const QStringList &names, std::optional<int> def)
{
    Custom(
        name,
        [field, names] {
            // Bit i selects names[i]: with names fsBold, fsItalic, fsUnderline, a field of 5 is
            // written as [fsBold, fsUnderline]; bits beyond the names are dropped.
            QStringList members;
            for (int i = 0; i < names.size(); ++i)
                if (*field & (1 << i))
                    members << names.at(i);
            return ObjectValue::SetOf(members);
        },
        [field, names](const ObjectValue &v) {
            if (v.kind != ObjectValue::Kind::Set)
                return false;
            // The bits gather in a local, so an unknown member leaves the field untouched; a
            // repeated member just sets its bit again.
            int bits = 0;
            for (const QString &member : v.names) {
                const int index = IndexOfName(names, member);
                if (index < 0)
                    return false;
                bits |= 1 << index;
            }
            *field = bits;
            return true;
        },
        def ? IsDefault([field, d = *def] { return *field == d; }) : IsDefault());
}

void ObjectBinder::Strings(const QString &name, QStringList *field)
{
    Custom(
        name,
        [field] {
            ObjectValue v;
            v.kind = ObjectValue::Kind::List;
            for (const QString &line : *field)
                v.list.push_back(ObjectValue::Str(line));
            return v;
        },
        [field](const ObjectValue &v) {
            if (v.kind != ObjectValue::Kind::List)
                return false;
            QStringList lines;
            // One non-string entry rejects the whole list, and the field keeps its old lines.
            for (const ObjectValue &entry : v.list) {
                if (entry.kind != ObjectValue::Kind::String)
                    return false;
                lines << entry.text;
            }
            *field = lines;
            return true;
        },
        [field] { return field->isEmpty(); });
}

void ObjectBinder::Collection(const QString &name, std::function<int()> count,
                              std::function<void(int, ObjectBinder &)> describeItem, std::function<void()> clear,
                              std::function<int()> addItem)
{
    // It is registered without a default test, so a collection is always written, even when it has
    // no items.
    add(
        name,
        [count, describeItem] {
            ObjectValue v;
            v.kind = ObjectValue::Kind::Collection;
            const int n = count();
            for (int i = 0; i < n; ++i) {
                // Each item gets a fresh binder that describes it, and that binder's Write gives
                // the item's properties.
                ObjectBinder b;
                describeItem(i, b);
                v.items.push_back(b.Write());
            }
            return v;
        },
        [name, describeItem, clear, addItem](const ObjectValue &v) {
            if (v.kind != ObjectValue::Kind::Collection)
                return invalidValue(name);
            // Returning before clear() is what lets "<>" keep the existing items.
            if (v.items.empty())
                return QString();
            clear();
            for (const ObjectItem &properties : v.items) {
                ObjectBinder b;
                // addItem returns the index of the new item, which describeItem binds before the
                // read; when an item fails, the items added before it stay in the owner.
                describeItem(addItem(), b);
                const QString error = b.Read(properties);
                if (!error.isEmpty())
                    return error;
            }
            return QString();
        },
        {});
}

void ObjectBinder::Ignore(const QString &name)
{
    // With no getter, Write skips this entry, and the setter accepts any value without storing it.
    add(name, {}, [](const ObjectValue &) { return QString(); }, {});
}

void ObjectBinder::Nested(const QString &prefix, const std::function<void(ObjectBinder &)> &describe)
{
    ObjectBinder inner;
    describe(inner);
    // Inner entries are moved over with the prefix, so "Font" and "Name" become "Font.Name", which
    // the reader yields as one identifier because dots are identifier characters.
    for (Entry &e : inner.entries) {
        e.name = prefix + QLatin1Char('.') + e.name;
        entries.push_back(std::move(e));
    }
}

std::vector<ObjectProperty> ObjectBinder::Write() const
{
    std::vector<ObjectProperty> properties;
    for (const Entry &e : entries) {
        // Entries without a getter, and entries whose default test holds, produce nothing.
        if (!e.get || (e.isDefault && e.isDefault()))
            continue;
        properties.push_back({e.name, e.get()});
    }
    return properties;
}

QString ObjectBinder::Read(const std::vector<ObjectProperty> &properties) const
{
    for (const ObjectProperty &p : properties) {
        const Entry *found = nullptr;
        for (const Entry &e : entries) {
            // Names match ignoring case; the first entry registered under a name is used.
            if (e.name.compare(p.name, Qt::CaseInsensitive) == 0) {
                found = &e;
                break;
            }
        }
        if (!found)
            return QStringLiteral("Property \"%1\" does not exist").arg(p.name);
        const QString error = found->set(p.value);
        // Reading stops at the first error; properties applied before it keep their new values.
        if (!error.isEmpty())
            return error;
    }
    return {};
}

ObjectNode ObjectBinder::WriteObject(const QString &className) const
{
    ObjectNode node;
    node.className = className;
    node.properties = Write();
    return node;
}

QString ObjectBinder::ReadObject(const ObjectNode &node) const
{
    // Child objects are refused; the node's name and class are not checked.
    if (!node.children.empty())
        return QStringLiteral("Object \"%1\" has unexpected child objects").arg(node.className);
    return Read(node.properties);
}

} // namespace Korvex
