/*
 * Compiles wildcard masks into lists of parts and matches them against lower-cased names with a
 * scan that back-tracks only to the latest star. MatchesMask and MatchesFilter compile on every
 * call. TMaskList compiles a filter once and shares the parts through a shared pointer, so copies
 * are cheap and matching only has to lower the name. DefaultExtension reads the filter text alone
 * and does no matching.
 */
#include "filetypes/QNMasks.h"

#include "platform/Tr.h"

#include <QStringList>

namespace {

// One element of a compiled mask.
struct MaskPart {
    // Literal uses ch; Set uses ranges and negated; AnyRun and AnyOne use neither.
    enum Kind { Literal, AnyRun, AnyOne, Set } kind = Literal;
    QChar ch;
    bool negated = false;
    QList<QPair<QChar, QChar>> ranges;
};

QString invalidMask(const QString &mask, int position)
{
    return Korvex::Tr("'%1' is an invalid mask at (%2)").arg(mask).arg(position);
}

// Parses a mask; returns an error text for an unclosed set. Positions in the
// message are 1-based, counting the character where the set should have ended.
QString compile(const QString &mask, QList<MaskPart> &parts)
{
    // Lower-casing the mask here and the name in the callers makes every comparison
    // case-insensitive; the error text still quotes the mask as given.
    const QString m = mask.toLower();
    int i = 0;
    while (i < m.size()) {
        MaskPart p;
        const QChar c = m.at(i);
        if (c == QLatin1Char('*')) {
            p.kind = MaskPart::AnyRun;
            ++i;
        } else if (c == QLatin1Char('?')) {
            p.kind = MaskPart::AnyOne;
            ++i;
        } else if (c == QLatin1Char('[')) {
            p.kind = MaskPart::Set;
            ++i;
            if (i < m.size() && m.at(i) == QLatin1Char('!')) {
                p.negated = true;
                ++i;
            }
            bool closed = false;
            while (i < m.size()) {
                const QChar s = m.at(i);
                // A "]" right after "[" or "[!" closes an empty set, which matches no character,
                // or every one when negated.
                if (s == QLatin1Char(']')) {
                    closed = true;
                    ++i;
                    break;
                }
                // A range needs three characters with no "]" as the third, so "[a-]" holds the
                // single characters 'a' and '-'.
                if (i + 2 < m.size() && m.at(i + 1) == QLatin1Char('-') && m.at(i + 2) != QLatin1Char(']')) {
                    p.ranges.append({s, m.at(i + 2)});
                    i += 3;
                } else {
                    p.ranges.append({s, s});
                    ++i;
                }
            }
            // For "[abc" (four characters) the reported position is 5.
            if (!closed)
                return invalidMask(mask, m.size() + 1);
        } else {
            p.ch = c;
            ++i;
        }
        if (p.kind == MaskPart::AnyRun && !parts.isEmpty() && parts.last().kind == MaskPart::AnyRun)
            continue; // "**" means the same as "*"
        parts.append(p);
    }
    return {};
}

bool inSet(const MaskPart &p, QChar c)
{
    bool hit = false;
    for (const auto &r : p.ranges)
        if (c >= r.first && c <= r.second) {
            hit = true;
            break;
        }
    return hit != p.negated;
}

// Iterative matcher with single back-tracking point per star: linear in practice.
bool match(const QList<MaskPart> &parts, const QString &name)
{
    qsizetype pi = 0, ni = 0, starPart = -1, starName = 0;
    while (ni < name.size()) {
        if (pi < parts.size()) {
            const MaskPart &p = parts.at(pi);
            const QChar c = name.at(ni);
            if (p.kind == MaskPart::AnyRun) {
                // The star first takes no characters; its part and name positions are kept for
                // back-tracking.
                starPart = pi++;
                starName = ni;
                continue;
            }
            const bool ok = p.kind == MaskPart::AnyOne || (p.kind == MaskPart::Literal && p.ch == c)
                || (p.kind == MaskPart::Set && inSet(p, c));
            if (ok) {
                ++pi;
                ++ni;
                continue;
            }
        }
        if (starPart < 0)
            return false;
        // On a mismatch the latest star absorbs one more name character and the parts after it are
        // retried: "a*c" against "abc" fails at 'b' against 'c', then restarts at 'c' and matches.
        pi = starPart + 1;
        ni = ++starName;
    }
    // Trailing stars match the empty rest; the name matches only when every part was used.
    while (pi < parts.size() && parts.at(pi).kind == MaskPart::AnyRun)
        ++pi;
    return pi == parts.size();
}

} // namespace

TMaskResult MatchesMask(const QString &name, const QString &mask)
{
    TMaskResult r;
    QList<MaskPart> parts;
    r.error = compile(mask, parts);
    if (r.ok())
        r.matched = match(parts, name.toLower());
    return r;
}

TMaskResult MatchesFilter(const QString &name, const QString &filter)
{
    // Only the first "|" separates; later ones stay inside the masks.
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    const QString masks = bar < 0 ? filter : filter.mid(bar + 1);
    for (const QString &mask : masks.split(QLatin1Char(';'))) {
        // An empty mask ends the list, so a trailing ";" or an empty filter yields no match and no
        // error.
        if (mask.isEmpty())
            break;
        const TMaskResult r = MatchesMask(name, mask);
        // Stops at the first match or the first malformed mask; masks after it are never compiled.
        if (!r.ok() || r.matched)
            return r;
    }
    return {};
}

struct TMaskList::Compiled {
    QList<QList<MaskPart>> masks;
};

TMaskList::TMaskList() = default;
TMaskList::~TMaskList() = default;
TMaskList::TMaskList(const TMaskList &other) = default;
TMaskList &TMaskList::operator=(const TMaskList &other) = default;

TMaskList TMaskList::Compile(const QString &filter, TMaskDot dot)
{
    TMaskList list;
    auto compiled = std::make_shared<Compiled>();
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    const QString masks = bar < 0 ? filter : filter.mid(bar + 1);
    for (const QString &mask : masks.split(QLatin1Char(';'))) {
        if (mask.isEmpty())
            break;
        QList<MaskPart> parts;
        // The first malformed mask returns a list with the error and no compiled parts, which then
        // matches nothing.
        list.FError = compile(mask, parts);
        if (!list.ok())
            return list;
        compiled->masks.append(parts);
        // The test is on the mask text: "*.*" compiles to star, '.', star, and its extra entry is
        // a lone star that matches every name; ".*" leaves no parts and matches only an empty
        // name.
        if (dot == TMaskDot::TrailingDotStarOptional && mask.endsWith(QLatin1String(".*"))) {
            // "name.*" also takes "name": the same mask without its last two parts.
            parts.resize(parts.size() - 2);
            compiled->masks.append(parts);
        }
    }
    list.FCompiled = std::move(compiled);
    return list;
}

bool TMaskList::Matches(const QString &name) const
{
    if (!FCompiled)
        return false;
    const QString lower = name.toLower();
    for (const QList<MaskPart> &parts : FCompiled->masks)
        if (match(parts, lower))
            return true;
    return false;
}

// Only the text between the first and second "|" is read: "Text|*.txt;*.log" gives "txt",
// "*.tar.gz" gives "tar.gz", and a mask without a dot such as "Makefile" comes back whole.
QString DefaultExtension(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return {};
    const QString masks = parts.at(1);
    if (masks == QLatin1String("*.*"))
        return QStringLiteral("txt");
    const QString first = masks.section(QLatin1Char(';'), 0, 0);
    const qsizetype dot = first.indexOf(QLatin1Char('.'));
    return dot < 0 ? first : first.mid(dot + 1);
}
