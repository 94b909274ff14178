#include "search/SearchPattern.h"

#include "encodings/CyrillicLayout.h"
#include "platform/Tr.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>

namespace Korvex {

namespace {

// Whether a regular expression switches caseless matching on inside itself
// ("(?i)", "(?i:...)", "(?mi-s)"). Errs towards yes: it only stops a speed-up.
bool HasInlineCaseless(const QString &text)
{
    for (qsizetype i = text.indexOf(u"(?"); i >= 0; i = text.indexOf(u"(?", i + 2)) {
        for (qsizetype j = i + 2; j < text.size(); ++j) {
            const QChar c = text[j];
            if (c == u'i')
                return true;
            if (!c.isLetter() && c != u'-' && c != u'^')
                break;
        }
    }
    return false;
}

bool IsAsciiLetter(uint32_t unit)
{
    return unit < 0x80 && (unit | 0x20) >= 'a' && (unit | 0x20) <= 'z';
}

// When case is ignored, a code unit stands for every match if folding cannot
// turn it into another (ASCII but letters), or into more than its other ASCII
// case: "k" and "s" also match the Kelvin sign and the long s, multi-byte
// sequences have other cases of other bytes.
bool UsableWhenCaseless(uint32_t unit)
{
    return unit < 0x80 && (unit | 0x20) != 'k' && (unit | 0x20) != 's';
}

// The longest run of plain characters that every match of a regular expression
// must contain, read from the pattern's text. Only patterns whose structure is
// plain are read: any alternation, inline option, verb or quoting gives up, and
// only characters outside groups, not followed by an optional quantifier, count.
QString RequiredLiteral(const QString &t)
{
    if (t.contains(u'|') || t.contains(u"(?") || t.contains(u"(*") || t.contains(u"\\Q") || t.contains(u"[:"))
        return {};
    QString best, run;
    const auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    int depth = 0;
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = t[i];
        if (c == u'\\') {
            if (i + 1 >= n)
                return {};
            c = t[++i];
            if (c.isLetterOrNumber()) {
                // One-letter escapes stand for no plain character (\w, \b...);
                // the others take arguments (\x41, \pL, \k<name>, \1): give up.
                if (c.unicode() >= 0x80 || !std::strchr("bBwWdDsShHvVRAzZGKnrtfea", char(c.unicode())))
                    return {};
                endRun();
                continue;
            }
        } else if (c == u'[') {
            endRun();
            qsizetype j = i + 1;
            if (j < n && t[j] == u'^')
                ++j;
            if (j < n && t[j] == u']')
                ++j;
            while (j < n && t[j] != u']')
                j += t[j] == u'\\' ? 2 : 1;
            i = j;
            continue;
        } else if (c == u'(' || c == u')') {
            endRun();
            depth += c == u'(' ? 1 : -1;
            continue;
        } else if (c == u'{') {
            endRun(); // a count ("{2,3}"): its digits are not text
            const qsizetype close = t.indexOf(u'}', i);
            if (close < 0)
                return {};
            i = close;
            continue;
        } else if (c == u'.' || c == u'^' || c == u'$' || c == u'?' || c == u'*' || c == u'+' || c == u'}') {
            endRun();
            continue;
        }
        if (depth != 0)
            continue;
        const QChar next = i + 1 < n ? t[i + 1] : QChar();
        if (next == u'?' || next == u'*' || next == u'{') {
            endRun(); // this character may be missing from a match
            continue;
        }
        run += c;
        if (next == u'+')
            endRun(); // required once, but what follows is not next to it
    }
    endRun();
    return best;
}

} // namespace

TSearchPattern::~TSearchPattern()
{
    pcre2_code_free(FCode);
}

QString TSearchPattern::PatternSource(const QString &text, const TSearchPatternOptions &options)
{
    if (options.RegExp)
        return text;
    QString out;
    out.reserve(text.size() * 2 + 16);
    const auto escaped = [&out](QChar c) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z')) {
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            out += QStringLiteral("\\x{%1}").arg(int(u), 0, 16);
        } else {
            // A backslash before any other ASCII character makes it literal
            // (inside a class too).
            out += u'\\';
            out += c;
        }
    };
    for (const QChar c : text) {
        const QChar partner = options.AnyLayout ? LayoutPartner(c) : QChar();
        if (partner.isNull()) {
            escaped(c);
            continue;
        }
        // A class of the two keys' characters keeps caseless matching and the
        // word guards working as for plain text.
        out += u'[';
        escaped(c);
        escaped(partner);
        out += u']';
    }
    if (options.WholeWords)
        out = QStringLiteral("(?<!\\w)") + out + QStringLiteral("(?!\\w)");
    return out;
}

std::shared_ptr<const TSearchPattern> TSearchPattern::Compile(const QString &text,
                                                              const TSearchPatternOptions &options,
                                                              TError *error)
{
    if (text.isEmpty()) {
        if (error)
            *error = {Tr("The search text is empty."), 0};
        return nullptr;
    }
    const QByteArray source = PatternSource(text, options).toUtf8();
    uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (!options.CaseSensitive)
        flags |= PCRE2_CASELESS;

    pcre2_compile_context *context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    pcre2_set_bsr(context, PCRE2_BSR_ANYCRLF);
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code *compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.constData()), source.size(),
                                         flags, &code, &offset, context);
    pcre2_compile_context_free(context);
    if (!compiled) {
        if (error) {
            PCRE2_UCHAR buffer[256];
            pcre2_get_error_message(code, buffer, sizeof buffer);
            error->Message = QString::fromUtf8(reinterpret_cast<const char *>(buffer));
            // PCRE2 counts bytes of the UTF-8 pattern; the user counts characters.
            const qsizetype bytes = std::min<qsizetype>(qsizetype(offset), source.size());
            error->Offset = options.RegExp ? QString::fromUtf8(source.constData(), bytes).size() : 0;
        }
        return nullptr;
    }

    std::shared_ptr<TSearchPattern> pattern(new TSearchPattern);
    pattern->FText = text;
    pattern->FOptions = options;
    pattern->FCode = compiled;
    pattern->FJit = pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE) == 0;
    uint32_t groups = 0;
    pcre2_pattern_info(compiled, PCRE2_INFO_CAPTURECOUNT, &groups);
    pattern->FGroupCount = int(groups);

    const bool hasBreak = text.contains(u'\n') || text.contains(u'\r');
    pattern->FLineSafe = !options.RegExp && !hasBreak;
    if (pattern->FLineSafe && options.CaseSensitive && !options.AnyLayout)
        pattern->FLiteral = text.toUtf8();

    const bool caseless = !options.CaseSensitive || (options.RegExp && HasInlineCaseless(text));
    uint32_t firstType = 0, firstUnit = 0, lastType = 0, lastUnit = 0;
    pcre2_pattern_info(compiled, PCRE2_INFO_FIRSTCODETYPE, &firstType);
    pcre2_pattern_info(compiled, PCRE2_INFO_FIRSTCODEUNIT, &firstUnit);
    pcre2_pattern_info(compiled, PCRE2_INFO_LASTCODETYPE, &lastType);
    pcre2_pattern_info(compiled, PCRE2_INFO_LASTCODEUNIT, &lastUnit);
    const auto usable = [caseless](uint32_t unit) {
        return unit != '\n' && unit != '\r' && (!caseless || UsableWhenCaseless(unit));
    };
    if (options.RegExp && !caseless) {
        const QByteArray literal = RequiredLiteral(text).toUtf8();
        if (literal.size() >= 2)
            pattern->FRequiredText = literal;
    }
    if (lastType == 1 && usable(lastUnit))
        pattern->FRequiredByte = int(lastUnit);
    else if (firstType == 1 && usable(firstUnit))
        pattern->FRequiredByte = int(firstUnit);
    if (caseless && pattern->FRequiredByte >= 0 && IsAsciiLetter(uint32_t(pattern->FRequiredByte)))
        pattern->FRequiredOtherCase = pattern->FRequiredByte ^ 0x20;
    return pattern;
}

} // namespace Korvex
