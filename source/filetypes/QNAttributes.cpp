/*
 * Binds an attribute item's four properties to an ObjectBinder and builds the built-in attribute
 * table. Colours pass through a custom getter and setter: they are written as colour identifiers
 * and read back from either an integer or an identifier.
 */
#include "filetypes/QNAttributes.h"

#include "settings/ObjectBinder.h"

using namespace Korvex;

namespace {

ObjectBinder::Getter colorGetter(TColor *field)
{
    // Writes whatever ColorToIdent gives: a known name, else the number in decimal.
    return [field] { return ObjectValue::Ident(ColorToIdent(*field)); };
}

ObjectBinder::Setter colorSetter(TColor *field)
{
    // An integer is taken as the colour's bits, and an identifier must parse through IdentToColor.
    // Any other value kind is refused with false.
    return [field](const ObjectValue &v) {
        if (v.kind == ObjectValue::Kind::Integer) {
            *field = TColor(quint32(v.integer));
            return true;
        }
        return v.kind == ObjectValue::Kind::Identifier && IdentToColor(v.text, *field);
    };
}

} // namespace

void TQNAttributeItem::Describe(ObjectBinder &b)
{
    b.String(QStringLiteral("Name"), &Name);
    // The lambdas hold the field's address, so they stay valid only as long as this item does.
    b.Custom(QStringLiteral("Background"), colorGetter(&Background), colorSetter(&Background));
    b.Custom(QStringLiteral("Foreground"), colorGetter(&Foreground), colorSetter(&Foreground));
    b.Integer(QStringLiteral("IntegerStyle"), &IntegerStyle);
}

// Each row gives a name, a foreground and an IntegerStyle, and every background starts as clNone.
// Style 1 is bold, 2 italic and 3 both, so "Directive" comes out teal, bold and italic.
TQNAttributeItems DefaultAttributeTable()
{
    struct Row {
        const char *name;
        TColor fg;
        int style;
    };
    static const Row rows[] = {
        {"Assembler", clNone, 0}, {"Character", clNone, 0}, {"Comment", clNone, 2}, {"Float", clNone, 0},
        {"Hexadecimal", clNone, 0}, {"Identifier", clNone, 0}, {"Illegal Char", clNone, 0}, {"Number", clNone, 0},
        {"Octal", clNone, 0}, {"Preprocessor", clNone, 0}, {"Reserved Word", clNone, 1}, {"Space", clNone, 0},
        {"String", clNone, 0}, {"Symbol", clNone, 0}, {"Documentation", clNone, 2}, {"Invalid Symbol", clNone, 0},
        {"Color Value", clNone, 0}, {"Property", clNone, 1}, {"Text", clNone, 0},
        {"Undefined Property", 0xFF0080, 1}, {"Value", 0xFF8000, 0}, {"Escape Ampersand", clLime, 1},
        {"Unknown Word", clRed, 1}, {"Event", clNone, 0}, {"Non-reserved Keyword", clNone, 0},
        {"Variable", clNone, 0}, {"Attribute Name", clMaroon, 0}, {"Attribute Value", clNavy, 1},
        {"CDATA Section", clOlive, 2}, {"DOCTYPE Section", clBlue, 2}, {"Element Name", clMaroon, 1},
        {"Entity Reference", clBlue, 1}, {"Namespace Attribute Name", clRed, 0},
        {"Namespace Attribute Value", clRed, 1}, {"Processing Instruction", clBlue, 0}, {"Whitespace", clNone, 0},
        {"Key", clNone, 1}, {"Operator", clNone, 0}, {"Pragma", clNone, 1}, {"Syntax Error", clRed, 0},
        {"System Functions and Variables", clNone, 1}, {"Conditional Comment", clNone, 2},
        {"Data Type", clNone, 0}, {"Default Packages", clNone, 1}, {"Delimited Identifier", clNone, 0},
        {"Exception", clNone, 2}, {"Function", clNone, 1}, {"PL/SQL Reserved Word", clNone, 1},
        {"SQL*Plus Command", clNone, 1}, {"Table Name", clNone, 0}, {"Section", clNone, 1},
        {"Directive", clTeal, 3}, {"Terminator", clNone, 0},
    };
    TQNAttributeItems table;
    // Items keep the order of the rows.
    for (const Row &r : rows)
        table.append({QString::fromLatin1(r.name), clNone, r.fg, r.style});
    return table;
}
