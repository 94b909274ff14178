/*
 * Converts text typed in the wrong keyboard layout between Latin QWERTY and Russian JCUKEN, and
 * converts between Russian letters and a Latin transliteration. Layout conversion maps characters
 * by index between two parallel 64-key strings; ё and Ё are paired with "`" and "~" only towards
 * Latin and in LayoutPartner. Both transliteration directions read the one table kTranslit:
 * forward through a per-letter hash, and backward by replacing whole sequences, longest first.
 * FixLastWordLayout takes the text before the caret and picks the direction with HasCyrillic.
 */
#include "encodings/CyrillicLayout.h"

#include <QHash>

namespace Korvex {

namespace {

const QString &latinKeys()
{
    // Parallel to cyrillicKeys: the character at each index sits on the same key as the Cyrillic
    // letter at that index, so both strings must keep the same length and order.
    static const QString s = QStringLiteral("qwertyuiop[]asdfghjkl;'zxcvbnm,.QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>");
    return s;
}

const QString &cyrillicKeys()
{
    static const QString s = QStringLiteral(
        u"йцукенгшщзхъфывапролджэячсмитьбюЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ");
    return s;
}

// Each character found in from is replaced by the character at the same index in to, and other
// characters stay, so the result keeps the text's length.
QString mapChars(const QString &text, const QString &from, const QString &to)
{
    QString out = text;
    for (QChar &c : out) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0)
            c = to.at(i);
    }
    return out;
}

struct TranslitEntry {
    char16_t letter;
    const char *latin;
};

// Lower case first, then upper case; the first entry of a sequence wins on the way back.
constexpr TranslitEntry kTranslit[] = {
    {u'а', "a"}, {u'б', "b"}, {u'в', "v"}, {u'г', "g"}, {u'д', "d"}, {u'е', "e"}, {u'ё', "yo"},
    {u'ж', "zh"}, {u'з', "z"}, {u'и', "i"}, {u'й', "j"}, {u'к', "k"}, {u'л', "l"}, {u'м', "m"},
    {u'н', "n"}, {u'о', "o"}, {u'п', "p"}, {u'р', "r"}, {u'с', "s"}, {u'т', "t"}, {u'у', "u"},
    {u'ф', "f"}, {u'х', "h"}, {u'ц', "c"}, {u'ч', "ch"}, {u'ш', "sh"}, {u'щ', "sch"}, {u'ъ', "''"},
    {u'ы', "y"}, {u'ь', "'"}, {u'э', "e'"}, {u'ю', "yu"}, {u'я', "ya"},
    {u'А', "A"}, {u'Б', "B"}, {u'В', "V"}, {u'Г', "G"}, {u'Д', "D"}, {u'Е', "E"}, {u'Ё', "YO"},
    {u'Ж', "ZH"}, {u'З', "Z"}, {u'И', "I"}, {u'Й', "Y"}, {u'К', "K"}, {u'Л', "L"}, {u'М', "M"},
    {u'Н', "N"}, {u'О', "O"}, {u'П', "P"}, {u'Р', "R"}, {u'С', "S"}, {u'Т', "T"}, {u'У', "U"},
    {u'Ф', "F"}, {u'Х', "X"}, {u'Ц', "C"}, {u'Ч', "CH"}, {u'Ш', "SH"}, {u'Щ', "SCH"}, {u'Ъ', "''"},
    {u'Ы', "Y"}, {u'Ь', "'"}, {u'Э', "E'"}, {u'Ю', "YU"}, {u'Я', "YA"},
};

// The table ordered by decreasing sequence length with a selection sort that
// swaps the longest remaining entry to the front (the first found wins a tie);
// the swaps give the fixed order in which the sequences are replaced.
QList<TranslitEntry> backOrder()
{
    QList<TranslitEntry> order(std::begin(kTranslit), std::end(kTranslit));
    for (qsizetype i = 0; i < order.size(); ++i) {
        qsizetype best = i;
        for (qsizetype j = i + 1; j < order.size(); ++j) {
            // The strict comparison keeps the earlier entry when lengths are equal.
            if (qstrlen(order[j].latin) > qstrlen(order[best].latin))
                best = j;
        }
        std::swap(order[i], order[best]);
    }
    return order;
}

char16_t firstLetterOf(const char *latin)
{
    // The first table entry with the sequence gives the letter, so "Y" becomes Й rather than Ы,
    // and "''" becomes the lower-case ъ.
    for (const TranslitEntry &e : kTranslit) {
        if (qstrcmp(e.latin, latin) == 0)
            return e.letter;
    }
    return 0;
}

} // namespace

QString LatinToCyrillicLayout(const QString &text)
{
    return mapChars(text, latinKeys(), cyrillicKeys());
}

QString CyrillicToLatinLayout(const QString &text)
{
    static const QString from = cyrillicKeys() + QStringLiteral(u"ёЁ");
    static const QString to = latinKeys() + QStringLiteral("`~");
    return mapChars(text, from, to);
}

QChar LayoutPartner(QChar c)
{
    static const QString latin = latinKeys() + QStringLiteral("`~");
    static const QString cyrillic = cyrillicKeys() + QStringLiteral(u"ёЁ");
    if (const qsizetype i = latin.indexOf(c); i >= 0)
        return cyrillic.at(i);
    if (const qsizetype i = cyrillic.indexOf(c); i >= 0)
        return latin.at(i);
    return {};
}

bool HasCyrillic(const QString &text)
{
    for (QChar c : text) {
        if (c == u'ё' || c == u'Ё' || cyrillicKeys().contains(c))
            return true;
    }
    return false;
}

QString CyrillicToTranslit(const QString &text)
{
    static const QHash<char16_t, QString> map = [] {
        QHash<char16_t, QString> m;
        for (const TranslitEntry &e : kTranslit) {
            if (!m.contains(e.letter))
                m.insert(e.letter, QString::fromLatin1(e.latin));
        }
        return m;
    }();
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        const auto it = map.constFind(c.unicode());
        if (it != map.constEnd())
            out += *it;
        else
            out += c;
    }
    return out;
}

QString TranslitToCyrillic(const QString &text)
{
    static const QList<TranslitEntry> order = backOrder();
    QString out = text;
    // Longer sequences go first so that shorter ones do not take their letters: "schi" gives "щи",
    // whereas replacing "s" first would leave "сchi" and end as "счи". Replacement is
    // case-sensitive.
    for (const TranslitEntry &e : order)
        out.replace(QString::fromLatin1(e.latin), QString(QChar(firstLetterOf(e.latin))));
    return out;
}

TLastWordFix FixLastWordLayout(const QString &line, int caretColumn)
{
    TLastWordFix fix;
    // A caret beyond the line is clamped to the line's end, and a negative one to 0.
    fix.end = std::clamp(caretColumn, 0, int(line.size()));
    fix.start = 0;
    // Example: for the line "hi ghbdtn" with the caret at 9, the blank at 2 gives start 2. The
    // word is " ghbdtn" with its blank, and the replacement is " привет", with the blank mapping
    // to itself.
    for (int i = fix.end - 1; i >= 0; --i) {
        if (line.at(i) == u' ' || line.at(i) == u'\t') {
            fix.start = i;
            break;
        }
    }
    const QString word = line.mid(fix.start, fix.end - fix.start);
    fix.replacement = HasCyrillic(word) ? CyrillicToLatinLayout(word) : LatinToCyrillicLayout(word);
    return fix;
}

} // namespace Korvex
