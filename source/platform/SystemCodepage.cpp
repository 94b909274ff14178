/*
 * Works out which code page stands for the system's 8-bit text. An environment number wins when it
 * is valid; otherwise the C library's name for the locale's character set is looked up in a name
 * table and then in number patterns. CodepageOfCharsetName does the name lookup and also serves
 * callers that hold a charset name of their own.
 */
#include "platform/SystemCodepage.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

namespace Korvex {

namespace {

struct NamedCodepage {
    const char *name;
    int codepage;
};

// Names compared after upper-casing and dropping '-' and '_'.
constexpr NamedCodepage kNames[] = {
    {"UTF8", 65001},       {"ANSIX3.41968", 20127}, {"ASCII", 20127},   {"USASCII", 20127},
    {"KOI8R", 20866},      {"KOI8U", 21866},        {"SHIFTJIS", 932},  {"SJIS", 932},
    {"GBK", 936},          {"GB2312", 936},         {"GB18030", 54936}, {"BIG5", 950},
    {"BIG5HKSCS", 950},    {"EUCJP", 20932},        {"EUCKR", 949},     {"EUCCN", 936},
    {"TIS620", 874},       {"ISO885911", 874},      {"ISO885913", 28603}, {"ISO885915", 28605},
    {"MACINTOSH", 10000},  {"MACCYRILLIC", 10007},
};

// Only ASCII lower-case letters are raised; other bytes pass through unchanged, so "iso-8859-5"
// becomes "ISO88595".
QByteArray squeeze(const QByteArray &name)
{
    QByteArray out;
    for (char c : name) {
        if (c != '-' && c != '_')
            out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return out;
}

// Returns 0 when the prefix is missing, when the rest is not an integer or when it is not
// positive, so a bare "CP" or "WINDOWS" counts as unknown.
int numberAfter(const QByteArray &s, const char *prefix)
{
    if (!s.startsWith(prefix))
        return 0;
    bool ok = false;
    const int n = s.mid(int(qstrlen(prefix))).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

int localeCodepage()
{
    // A private locale object: the process-wide locale may not be set up yet.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (!loc)
        loc = newlocale(LC_CTYPE_MASK, "C", nullptr);
    int cp = 0;
    if (loc) {
        // The private locale is freed right after nl_langinfo_l, whose string is copied into the
        // QByteArray first.
        cp = CodepageOfCharsetName(QByteArray(nl_langinfo_l(CODESET, loc)));
        freelocale(loc);
    }
    // A locale with an unrecognised charset name, or with no locale object at all, counts as
    // UTF-8.
    return cp ? cp : 65001;
}

} // namespace

int CodepageOfCharsetName(const QByteArray &charset)
{
    const QByteArray s = squeeze(charset.trimmed());
    if (s.isEmpty())
        return 0;
    for (const NamedCodepage &n : kNames) {
        if (s == n.name)
            return n.codepage;
    }
    // The table is searched first, so ISO885911, 13 and 15 take their table entries; any other
    // part from 1 to 16 gives 28590 plus the part, e.g. "ISO-8859-5" gives 28595.
    if (int n = numberAfter(s, "ISO8859"); n >= 1 && n <= 16)
        return 28590 + n;
    if (int n = numberAfter(s, "WINDOWS"))
        return n;
    if (int n = numberAfter(s, "CP"))
        return n;
    if (int n = numberAfter(s, "IBM"))
        return n;
    return 0;
}

int SystemAnsiCodepage()
{
    // Read on every call: cheap, and tests change it between cases.
    if (const char *env = std::getenv("KORVEX_ANSI_CODEPAGE"); env && *env) {
        bool ok = false;
        const int cp = QByteArray(env).trimmed().toInt(&ok);
        if (ok && cp > 0 && cp < 65535)
            return cp;
    }
    // The locale is asked once, on the first call that gets past the variable; later locale
    // changes are not seen.
    static const int fromLocale = localeCodepage();
    return fromLocale;
}

} // namespace Korvex
