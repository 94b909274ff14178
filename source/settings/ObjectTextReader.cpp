/*
 * Parses object text by recursive descent into trees of ObjectNode. The bytes are decoded with
 * AnsiText::Decode; file() reads the top-level objects, object() reads a header and then
 * properties or child objects until "end", and value() picks a string, number, identifier, set,
 * list or collection parser from the first character. Every error throws a ParseError carrying the
 * current line, and ReadObjectText catches it and turns it into a message together with the
 * objects read so far. Lines are counted only in skipBlank.
 */
#include "settings/ObjectTextReader.h"

#include "settings/AnsiText.h"

namespace Korvex {

namespace {

// Child objects, list entries and collection item properties each go one level deeper; nesting
// beyond 64 levels is reported as an error.
constexpr int MaxDepth = 64; // keeps hostile nesting from exhausting the stack

struct ParseError {
    int line;
    QString message;
};

class Parser
{
public:
    explicit Parser(const QString &text) : s(text) {}

    // Objects are built in place, so that after an error `objects` holds what was
    // read before it: every finished property and collection item.
    void file()
    {
        skipBlank();
        if (atEnd())
            fail(QStringLiteral("No object found"));
        while (!atEnd()) {
            const QString word = identifier();
            // The top level accepts only object, inherited or inline, in any letter case.
            if (!isObjectWord(word))
                fail(QStringLiteral("\"object\" expected but \"%1\" found").arg(word));
            objects.emplace_back();
            object(objects.back(), 0);
            skipBlank();
        }
    }

    std::vector<ObjectNode> objects;

private:
    const QString &s;
    qsizetype pos = 0;
    int line = 1;

    // The error is thrown instead of returned, so any parse function can stop the whole read from
    // any depth.
    [[noreturn]] void fail(const QString &message) { throw ParseError{line, message}; }

    bool atEnd() const { return pos >= s.size(); }
    QChar peek() const { return atEnd() ? QChar() : s.at(pos); }

    void skipBlank()
    {
        while (!atEnd()) {
            const QChar c = s.at(pos);
            // A newline is counted as it is skipped; carriage returns count as blanks, so CRLF
            // text counts one line per pair.
            if (c == QLatin1Char('\n'))
                ++line;
            else if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r'))
                break;
            ++pos;
        }
    }

    void expect(QChar c)
    {
        skipBlank();
        if (peek() != c)
            fail(QStringLiteral("\"%1\" expected").arg(c));
        ++pos;
    }

    static bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    // Dots are identifier characters, so dotted property names such as Font.Name come back as one
    // word.
    static bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'); }
    static bool isObjectWord(const QString &w)
    {
        return w.compare(QLatin1String("object"), Qt::CaseInsensitive) == 0
               || w.compare(QLatin1String("inherited"), Qt::CaseInsensitive) == 0
               || w.compare(QLatin1String("inline"), Qt::CaseInsensitive) == 0;
    }
    static bool is(const QString &word, const char *keyword)
    {
        return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }

    QString identifier()
    {
        skipBlank();
        // At the end of the text this reports the end rather than a missing identifier; that is
        // the message for an object that lacks its closing end.
        if (!isIdentStart(peek()))
            fail(atEnd() ? QStringLiteral("Unexpected end of text") : QStringLiteral("Identifier expected"));
        const qsizetype start = pos;
        while (!atEnd() && isIdentChar(s.at(pos)))
            ++pos;
        return s.mid(start, pos - start);
    }

    void object(ObjectNode &node, int depth)
    {
        if (depth > MaxDepth)
            fail(QStringLiteral("Objects nested too deeply"));
        QString first = identifier();
        skipBlank();
        // A colon after the first word makes that word the object name: "object Editor: TEditor"
        // gives the name Editor and the class TEditor.
        if (peek() == QLatin1Char(':')) {
            ++pos;
            node.name = first;
            node.className = identifier();
        } else {
            node.className = first;
        }
        skipBlank();
        if (peek() == QLatin1Char('[')) { // order index of an inherited child
            ++pos;
            integerToken();
            expect(QLatin1Char(']'));
        }
        for (;;) {
            const QString word = identifier();
            if (is(word, "end"))
                return;
            if (isObjectWord(word)) {
                node.children.emplace_back();
                object(node.children.back(), depth + 1);
            } else {
                objectProperty(node, word, depth);
            }
        }
    }

    // A property is added once its value is complete; a collection as soon as it
    // opens, growing by each finished item.
    void objectProperty(ObjectNode &node, const QString &name, int depth)
    {
        expect(QLatin1Char('='));
        skipBlank();
        if (peek() != QLatin1Char('<')) {
            // An ordinary value is complete before push_back, so a value that fails leaves no
            // property behind.
            node.properties.push_back({name, value(depth)});
            return;
        }
        ObjectProperty opened{name, {}};
        opened.value.kind = ObjectValue::Kind::Collection;
        // Nothing else is added to node.properties while collectionInto runs, so the reference to
        // the back element stays valid.
        node.properties.push_back(std::move(opened));
        collectionInto(node.properties.back().value, depth);
    }

    // Collection item properties use this form: the value is complete before the property exists.
    ObjectProperty property(const QString &name, int depth)
    {
        expect(QLatin1Char('='));
        return {name, value(depth)};
    }

    ObjectValue value(int depth)
    {
        if (depth > MaxDepth)
            fail(QStringLiteral("Values nested too deeply"));
        skipBlank();
        const QChar c = peek();
        // The first character decides the kind: a quote or # starts a string; a digit, sign or $
        // starts a number; a letter or underscore starts an identifier.
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return ObjectValue::Str(string());
        if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('$'))
            return number();
        if (isIdentStart(c))
            return ObjectValue::Ident(identifier());
        if (c == QLatin1Char('['))
            return set();
        if (c == QLatin1Char('('))
            return list(depth);
        if (c == QLatin1Char('<'))
            return collection(depth);
        fail(atEnd() ? QStringLiteral("Unexpected end of text") : QStringLiteral("Invalid property value"));
    }

    qint64 integerToken()
    {
        skipBlank();
        const qsizetype start = pos;
        // "-12" reads the sign and then the digits and gives -12; "$1F" switches to base 16, drops
        // the $, and parses "1F" as 31.
        if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+'))
            ++pos;
        int base = 10;
        if (peek() == QLatin1Char('$')) {
            base = 16;
            ++pos;
        }
        const qsizetype digits = pos;
        while (!atEnd() && (base == 16 ? isHex(s.at(pos)) : s.at(pos).isDigit()))
            ++pos;
        // A lone sign or $ without digits fails here.
        if (pos == digits)
            fail(QStringLiteral("Number expected"));
        QString text = s.mid(start, pos - start).remove(QLatin1Char('$'));
        bool ok = false;
        const qint64 v = base == 16 ? qint64(text.toULongLong(&ok, 16)) : text.toLongLong(&ok, 10);
        if (!ok)
            fail(QStringLiteral("Number out of range"));
        return v;
    }

    static bool isHex(QChar c)
    {
        return c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
               || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    }

    ObjectValue number()
    {
        const qsizetype start = pos;
        const qint64 whole = integerToken();
        // Without a following dot or exponent the token stays an integer; a hexadecimal number
        // cannot take a fractional part.
        if (peek() != QLatin1Char('.') && peek() != QLatin1Char('e') && peek() != QLatin1Char('E'))
            return ObjectValue::Int(whole);
        if (s.at(start) == QLatin1Char('$'))
            fail(QStringLiteral("Invalid number"));
        // For "1.5e-3" the integer part 1 is read first, then ".5e-3" is consumed, with a sign
        // counting only directly after e, and the whole text "1.5e-3" converts to 0.0015.
        while (!atEnd() && (s.at(pos).isDigit() || s.at(pos) == QLatin1Char('.') || s.at(pos) == QLatin1Char('e')
                            || s.at(pos) == QLatin1Char('E')
                            || ((s.at(pos) == QLatin1Char('-') || s.at(pos) == QLatin1Char('+'))
                                && (s.at(pos - 1) == QLatin1Char('e') || s.at(pos - 1) == QLatin1Char('E')))))
            ++pos;
        bool ok = false;
        const double v = s.mid(start, pos - start).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("Invalid number"));
        return ObjectValue::Float(v);
    }

    // Quoted pieces and "#" codes: joined directly, or by "+" across blanks and lines.
    QString string()
    {
        QString result;
        skipBlank();
        // "'ab'#65" joins its pieces directly, and "'ab' + 'cd'" gives "abcd"; blanks that are not
        // followed by + end the string.
        for (;;) {
            const QChar c = peek();
            if (c == QLatin1Char('\'')) {
                quoted(result);
            } else if (c == QLatin1Char('#')) {
                code(result);
            } else {
                // Position and line are saved so that blanks read while looking for + are given
                // back when the string ends there.
                const qsizetype savedPos = pos;
                const int savedLine = line;
                skipBlank();
                if (peek() != QLatin1Char('+')) {
                    pos = savedPos;
                    line = savedLine;
                    return result;
                }
                ++pos;
                skipBlank();
                // A + must be followed by another quoted piece or character code.
                if (peek() != QLatin1Char('\'') && peek() != QLatin1Char('#'))
                    fail(QStringLiteral("String expected"));
            }
        }
    }

    void quoted(QString &result)
    {
        ++pos;
        for (;;) {
            // A quoted piece must close on its own line; to break it across lines, use +.
            if (atEnd() || s.at(pos) == QLatin1Char('\n') || s.at(pos) == QLatin1Char('\r'))
                fail(QStringLiteral("Unterminated string"));
            const QChar ch = s.at(pos++);
            if (ch == QLatin1Char('\'')) {
                // Two quotes in a row stand for one quote character: 'It''s' yields It's.
                if (peek() != QLatin1Char('\''))
                    return;
                ++pos;
            }
            result += ch;
        }
    }

    void code(QString &result)
    {
        ++pos;
        // Codes may be decimal or $ hexadecimal, so #65 and #$41 give the same character; no sign
        // is accepted after #.
        if (!(peek().isDigit() || peek() == QLatin1Char('$')))
            fail(QStringLiteral("Character code expected"));
        const qint64 value = integerToken();
        if (value < 0 || value > 0x10FFFF)
            fail(QStringLiteral("Invalid character code"));
        // Code points above 0xFFFF do not fit one QChar, so fromUcs4 adds them as a surrogate
        // pair.
        if (value <= 0xFFFF) {
            result += QChar(char16_t(value));
        } else {
            const char32_t cp = char32_t(value);
            result += QString::fromUcs4(&cp, 1);
        }
    }

    ObjectValue set()
    {
        ++pos; // [
        QStringList names;
        skipBlank();
        // An empty set "[]" is allowed; otherwise members are identifiers separated by commas,
        // with no trailing comma.
        if (peek() == QLatin1Char(']')) {
            ++pos;
            return ObjectValue::SetOf(names);
        }
        for (;;) {
            names << identifier();
            skipBlank();
            if (peek() == QLatin1Char(']')) {
                ++pos;
                return ObjectValue::SetOf(names);
            }
            expect(QLatin1Char(','));
        }
    }

    ObjectValue list(int depth)
    {
        ++pos; // (
        ObjectValue v;
        v.kind = ObjectValue::Kind::List;
        for (;;) {
            skipBlank();
            if (peek() == QLatin1Char(')')) {
                ++pos;
                return v;
            }
            // Entries can be any value, including nested lists, each one level deeper.
            v.list.push_back(value(depth + 1));
        }
    }

    ObjectValue collection(int depth)
    {
        ObjectValue v;
        v.kind = ObjectValue::Kind::Collection;
        // A collection inside a list or an item is returned only once it is complete, unlike one
        // opened directly as an object property.
        collectionInto(v, depth);
        return v;
    }

    void collectionInto(ObjectValue &v, int depth)
    {
        ++pos; // <
        for (;;) {
            skipBlank();
            if (peek() == QLatin1Char('>')) {
                ++pos;
                return;
            }
            const QString word = identifier();
            if (!is(word, "item"))
                fail(QStringLiteral("\"item\" expected but \"%1\" found").arg(word));
            skipBlank();
            if (peek() == QLatin1Char('[')) { // order index, written by some writers
                ++pos;
                integerToken();
                expect(QLatin1Char(']'));
            }
            ObjectItem item;
            for (;;) {
                const QString name = identifier();
                if (is(name, "end"))
                    break;
                // Items are appended only after their end, so a failure inside an item drops that
                // item but keeps the ones before it.
                item.push_back(property(name, depth + 1));
            }
            v.items.push_back(std::move(item));
        }
    }
};

} // namespace

ObjectTextReadResult ReadObjectText(const QByteArray &bytes)
{
    const QString text = AnsiText::Decode(bytes);
    Parser parser(text);
    ObjectTextReadResult result;
    try {
        parser.file();
        result.objects = std::move(parser.objects);
        result.ok = true;
    } catch (const ParseError &e) {
        result.error = QStringLiteral("Line %1: %2").arg(e.line).arg(e.message);
        result.partial = std::move(parser.objects);
    }
    return result;
}

} // namespace Korvex
