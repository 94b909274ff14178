/*
 * Builds tagged values of the object text format and compares them; each factory sets the kind and
 * the one member that kind uses.
 */
#include "settings/ObjectNode.h"

namespace Korvex {

ObjectValue ObjectValue::Int(qint64 v)
{
    ObjectValue r;
    r.kind = Kind::Integer;
    r.integer = v;
    return r;
}

ObjectValue ObjectValue::Float(double v)
{
    ObjectValue r;
    r.kind = Kind::Float;
    r.number = v;
    return r;
}

ObjectValue ObjectValue::Bool(bool v)
{
    // Booleans travel as the bare identifiers True and False, the form that the binder's Boolean
    // setter accepts.
    return Ident(v ? QStringLiteral("True") : QStringLiteral("False"));
}

ObjectValue ObjectValue::Ident(const QString &v)
{
    ObjectValue r;
    r.kind = Kind::Identifier;
    r.text = v;
    return r;
}

ObjectValue ObjectValue::Str(const QString &v)
{
    ObjectValue r;
    r.kind = Kind::String;
    r.text = v;
    return r;
}

ObjectValue ObjectValue::SetOf(const QStringList &v)
{
    ObjectValue r;
    r.kind = Kind::Set;
    r.names = v;
    return r;
}

bool ObjectValue::operator==(const ObjectValue &o) const
{
    // Only the member of the shared kind is compared, so Int(1) and Float(1) differ and unused
    // members never matter.
    if (kind != o.kind)
        return false;
    switch (kind) {
    case Kind::Integer: return integer == o.integer;
    case Kind::Float: return number == o.number;
    case Kind::Identifier:
    case Kind::String: return text == o.text;
    case Kind::Set: return names == o.names;
    case Kind::List: return list == o.list;
    case Kind::Collection: return items == o.items;
    }
    return false;
}

} // namespace Korvex
