#pragma once

#include "settings/ObjectNode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace Korvex {

// The stored properties of one object, in declaration order, each bound to the
// object's field, so that one description serves writing and reading:
//
//     void TFileTypeItem::Describe(ObjectBinder &b) {
//         b.String("Name", &Name);
//         b.Boolean("AutoIndent", &AutoIndent);
//         b.Integer("TabWidth", &TabWidth);
//     }
//
// Write rules: declaration order; a property with a declared default that holds
// it is left out; empty strings and empty string lists are left out. Read rules:
// properties are applied in file order; absent ones keep their value; a
// non-empty collection is cleared and refilled, "<>" leaves it alone; an unknown
// property name or a value of the wrong kind aborts the read with an error.
// A binder holds pointers into the object: build it, use it, drop it.
class ObjectBinder
{
public:
    using Getter = std::function<ObjectValue()>;
    using Setter = std::function<bool(const ObjectValue &)>; // false: the value does not fit
    using IsDefault = std::function<bool()>;

    void Integer(const QString &name, int *field, std::optional<int> def = std::nullopt);
    void Boolean(const QString &name, bool *field, std::optional<bool> def = std::nullopt);
    void String(const QString &name, QString *field);
    // An enumeration stored by value name; ordinals are positions in names.
    template<class E>
    void Enum(const QString &name, E *field, const QStringList &names, std::optional<E> def = std::nullopt);
    // A set of identifiers, written "[a, b]".
    void Set(const QString &name, QStringList *field);
    // A set stored as bits: names[i] stands for bit i ("[fsBold, fsItalic]" = 3).
    void SetBits(const QString &name, int *field, const QStringList &names, std::optional<int> def = std::nullopt);
    // A string list, written "( 'a' 'b' )"; left out when empty.
    void Strings(const QString &name, QStringList *field);
    // A collection of value items; make() gives a new item with its defaults.
    template<class T>
    void Collection(const QString &name, QList<T> *list, std::function<void(T &, ObjectBinder &)> describe,
                    std::function<T()> make = {});
    // A collection the owner keeps in its own way.
    void Collection(const QString &name, std::function<int()> count,
                    std::function<void(int index, ObjectBinder &)> describeItem, std::function<void()> clear,
                    std::function<int()> add);
    // Anything else: the getter gives the value to write, the setter takes a value read.
    void Custom(const QString &name, Getter get, Setter set, IsDefault isDefault = {});
    // Accepted when read and never written (for example "Left" and "Top").
    void Ignore(const QString &name);
    // The properties of a contained object, written with dotted names ("Font.Name").
    void Nested(const QString &prefix, const std::function<void(ObjectBinder &)> &describe);

    // Position of name in names, ignoring case (identifiers are case-insensitive); -1 if absent.
    static int IndexOfName(const QStringList &names, const QString &name);

    std::vector<ObjectProperty> Write() const;
    // Empty when every property was applied; otherwise the error that stopped the read.
    QString Read(const std::vector<ObjectProperty> &properties) const;

    ObjectNode WriteObject(const QString &className) const;
    QString ReadObject(const ObjectNode &node) const;

private:
    using ErrorSetter = std::function<QString(const ObjectValue &)>;
    struct Entry {
        QString name;
        Getter get;        // empty: never written
        ErrorSetter set;
        IsDefault isDefault;
    };
    std::vector<Entry> entries;

    void add(const QString &name, Getter get, ErrorSetter set, IsDefault isDefault);
    static QString invalidValue(const QString &name);
};

template<class E>
void ObjectBinder::Enum(const QString &name, E *field, const QStringList &names, std::optional<E> def)
{
    Custom(
        name, [field, names] { return ObjectValue::Ident(names.value(int(*field))); },
        [field, names](const ObjectValue &v) {
            if (v.kind != ObjectValue::Kind::Identifier)
                return false;
            const int index = IndexOfName(names, v.text);
            if (index < 0)
                return false;
            *field = E(index);
            return true;
        },
        def ? IsDefault([field, d = *def] { return *field == d; }) : IsDefault());
}

template<class T>
void ObjectBinder::Collection(const QString &name, QList<T> *list, std::function<void(T &, ObjectBinder &)> describe,
                              std::function<T()> make)
{
    if (!make)
        make = [] { return T{}; };
    Collection(
        name, [list] { return int(list->size()); },
        [list, describe](int index, ObjectBinder &b) { describe((*list)[index], b); }, [list] { list->clear(); },
        [list, make] {
            list->append(make());
            return int(list->size() - 1);
        });
}

} // namespace Korvex
