/*
 * Turns a tree of ObjectNode values into indented object text and encodes the whole text into ANSI
 * bytes in one step at the end. The private Writer builds up its out string: object writes the
 * header line, then every property, then every child one level deeper, and closes with "end".
 * property and value recurse through lists and collections, and each nested line is indented one
 * or two levels below its owner. String values are written as quoted runs and "#" codes, and cut
 * into " +" joined lines once a line reaches the length limit.
 */
#include "settings/ObjectTextWriter.h"

#include "settings/AnsiText.h"

namespace Korvex {

namespace {

// Counted in QChar units from the start of the current string line (i - lineStart), not from the
// start of the text line.
constexpr qsizetype LineLength = 64;

class Writer
{
public:
    QString out;

    // The name prefix is dropped when the name is empty: "object Form1: TForm" or just "object
    // TForm". All properties come before any child object.
    void object(const ObjectNode &node, int level)
    {
        indent(level);
        out += QLatin1String("object ");
        if (!node.name.isEmpty())
            out += node.name + QLatin1String(": ");
        out += node.className;
        newLine();
        for (const ObjectProperty &p : node.properties)
            property(p, level + 1);
        for (const ObjectNode &child : node.children)
            object(child, level + 1);
        indent(level);
        out += QLatin1String("end");
        newLine();
    }

private:
    int current = 0; // level of the line being written, for breaks inside values

    // Two blanks per level, so level 3 gives six blanks.
    void indent(int level)
    {
        current = level;
        out += QString(level * 2, QLatin1Char(' '));
    }
    void newLine() { out += QLatin1String("\r\n"); }
    // Used before each list entry and collection item, and before long strings, so that each one
    // starts on its own line indented to the given level.
    void breakLine(int level)
    {
        newLine();
        indent(level);
    }

    void property(const ObjectProperty &p, int level)
    {
        indent(level);
        out += p.name + QLatin1String(" = ");
        value(p.value, level);
        newLine();
    }

    // An empty list comes out as "()" and an empty collection as "<>". Otherwise the closing
    // bracket follows the last entry or the last "end" on the same line. Collection items put
    // "item" and "end" at level + 1 and their properties at level + 2.
    void value(const ObjectValue &v, int level)
    {
        switch (v.kind) {
        case ObjectValue::Kind::Integer:
            out += QString::number(v.integer);
            break;
        case ObjectValue::Kind::Float:
            out += floatText(v.number);
            break;
        case ObjectValue::Kind::Identifier:
            out += v.text;
            break;
        case ObjectValue::Kind::String:
            string(v.text, level);
            break;
        case ObjectValue::Kind::Set:
            out += QLatin1Char('[') + v.names.join(QLatin1String(", ")) + QLatin1Char(']');
            break;
        case ObjectValue::Kind::List:
            out += QLatin1Char('(');
            for (const ObjectValue &entry : v.list) {
                breakLine(level + 1);
                value(entry, level + 1);
            }
            out += QLatin1Char(')');
            break;
        case ObjectValue::Kind::Collection:
            out += QLatin1Char('<');
            for (const ObjectItem &item : v.items) {
                breakLine(level + 1);
                out += QLatin1String("item");
                newLine();
                for (const ObjectProperty &p : item)
                    property(p, level + 2);
                indent(level + 1);
                out += QLatin1String("end");
            }
            out += QLatin1Char('>');
            break;
        }
    }

    // Sixteen significant digits shown with eighteen decimals ("25.400000000000000000"),
    // the form such files carry; exponents only where that cannot be shown.
    static QString floatText(double v)
    {
        // 16 significant digits in 'g' form. For example, 25.4 gives "25.4", with the point at 2
        // and one decimal, so 17 zeros are added; 3 gives "3", which becomes "3." plus 18 zeros.
        // 1e20 gives "1e+20" and is returned as it is.
        QString text = QString::number(v, 'g', 16);
        if (text.contains(QLatin1Char('e')) || text.contains(QLatin1String("inf")) || text.contains(QLatin1String("nan")))
            return text;
        qsizetype point = text.indexOf(QLatin1Char('.'));
        if (point < 0) {
            point = text.size();
            text += QLatin1Char('.');
        }
        const qsizetype decimals = text.size() - point - 1;
        // A value such as 0.0001234567890123456 already has 19 decimals and is kept unpadded, not
        // cut.
        if (decimals < 18)
            text += QString(18 - decimals, QLatin1Char('0'));
        return text;
    }

    // Control characters and the quote cannot appear inside a quoted run, so they go out as "#"
    // codes: "it's" becomes 'it'#39's'.
    static bool plain(QChar c) { return c.unicode() >= 32 && c != QLatin1Char('\''); }

    // Quoted runs and "#" codes; a line holds at most 64 characters of the value.
    void string(const QString &s, int level)
    {
        const qsizetype length = s.size();
        if (length == 0) {
            out += QLatin1String("''");
            return;
        }
        const int pieceLevel = level + 1;
        // A long string starts on a fresh line one level below its property, so all of its pieces
        // line up. For example, 70 plain characters give one line of 64, then " +", then a line of
        // 6.
        if (length > LineLength)
            breakLine(pieceLevel);
        qsizetype i = 0;
        qsizetype lineStart = 0;
        while (i < length) {
            bool lineFull = false;
            const char32_t code = codePointAt(s, i);
            // The first QChar of a surrogate pair passes plain(), and CanEncode then decides on
            // the whole code point.
            if (plain(s.at(i)) && AnsiText::CanEncode(code)) {
                const qsizetype start = i;
                do {
                    // A supplementary code point advances by two units, so a surrogate pair is
                    // never split between two runs.
                    i += codePointAt(s, i) > 0xFFFF ? 2 : 1;
                } while (i < length && plain(s.at(i)) && AnsiText::CanEncode(codePointAt(s, i))
                         && i - lineStart < LineLength);
                if (i - lineStart >= LineLength)
                    lineFull = true;
                out += QLatin1Char('\'') + s.mid(start, i - start) + QLatin1Char('\'');
            } else {
                // A single character, written as its code point number: a tab gives #9, and a
                // surrogate pair gives one number.
                out += QLatin1Char('#') + QString::number(quint32(code));
                i += code > 0xFFFF ? 2 : 1;
                if (i - lineStart >= LineLength)
                    lineFull = true;
            }
            // The line is broken only if text remains, so the last piece never ends in a dangling
            // " +".
            if (lineFull && i < length) {
                out += QLatin1String(" +");
                breakLine(pieceLevel);
                lineStart = i;
            }
        }
    }

    // A lone or unpaired surrogate is returned as its own 16-bit value.
    static char32_t codePointAt(const QString &s, qsizetype i)
    {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            return QChar::surrogateToUcs4(c, s.at(i + 1));
        return c.unicode();
    }
};

} // namespace

// Every top-level object starts at level 0, in vector order, and the whole text is encoded in a
// single call.
QByteArray WriteObjectText(const std::vector<ObjectNode> &objects)
{
    Writer writer;
    for (const ObjectNode &node : objects)
        writer.object(node, 0);
    return AnsiText::Encode(writer.out);
}

QByteArray WriteObjectText(const ObjectNode &object)
{
    return WriteObjectText(std::vector<ObjectNode>{object});
}

} // namespace Korvex
