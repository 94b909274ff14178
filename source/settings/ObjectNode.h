#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace Korvex {

struct ObjectProperty;

// The properties of one collection item, in file order.
using ObjectItem = std::vector<ObjectProperty>;

// One value of the object text format: an integer, a float, a bare identifier
// ("True", "clWindow"), a string, a set "[a, b]", a list "( ... )" or a
// collection "< item ... end >".
struct ObjectValue {
    enum class Kind { Integer, Float, Identifier, String, Set, List, Collection };

    Kind kind = Kind::Integer;
    qint64 integer = 0;
    double number = 0;
    QString text;                     // identifier or string
    QStringList names;                // set members
    std::vector<ObjectValue> list;    // list entries
    std::vector<ObjectItem> items;    // collection items

    static ObjectValue Int(qint64 v);
    static ObjectValue Float(double v);
    static ObjectValue Ident(const QString &v);
    static ObjectValue Str(const QString &v);
    static ObjectValue Bool(bool v);
    static ObjectValue SetOf(const QStringList &v);

    bool operator==(const ObjectValue &other) const;
};

// "Name = value"; nested properties carry dotted names ("Font.Name").
struct ObjectProperty {
    QString name;
    ObjectValue value;
    bool operator==(const ObjectProperty &other) const = default;
};

// One "object [Name: ]Class ... end" block with its properties and child objects.
struct ObjectNode {
    QString name;
    QString className;
    std::vector<ObjectProperty> properties;
    std::vector<ObjectNode> children;
    bool operator==(const ObjectNode &other) const = default;
};

} // namespace Korvex
