/*
 * Turns a user's output expression into a PCRE2 regular expression and applies it to lines of a
 * tool's output. The constructor replaces the first <@fullname>, <@linenumber> and <@columnnumber>
 * with named groups and compiles the result once with JIT and match limits, keeping the error text
 * when compiling fails. Parse matches one line and reads file, line and column from those named
 * groups. DescribeOutputMatch builds on both to tell the user what an expression takes from a
 * sample line.
 */
#include "tools/OutputPattern.h"

#include "platform/Tr.h"

// 16-bit code units must be chosen before pcre2.h is included, so that the API works directly on
// QString's UTF-16 data without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {

// Each macro becomes a named group, so the pattern's own groups, before or after
// a macro, never shift which group holds what.
const char *const FileGroup = "kxfile";
const char *const LineGroup = "kxline";
const char *const ColumnGroup = "kxcolumn";

// Replaces the first occurrence of macro (letters compared without case).
void replaceFirst(QString &pattern, const QString &macro, const QString &by)
{
    // Only the first occurrence is replaced; any further one stays in the expression as literal
    // text.
    const qsizetype at = pattern.indexOf(macro, 0, Qt::CaseInsensitive);
    if (at >= 0)
        pattern.replace(at, macro.size(), by);
}

int groupNumber(pcre2_match_data *match, const pcre2_code *code, const char *name, const QString &subject,
                QString *text)
{
    const int number = pcre2_substring_number_from_name(code, reinterpret_cast<PCRE2_SPTR>(QString::fromLatin1(name).utf16()));
    // A name absent from the pattern gives a negative number from PCRE2, so the caller leaves that
    // field unset.
    if (number <= 0)
        return -1;
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(match);
    // A group that took no part in the match, such as one inside an alternative not taken, is
    // unset and also yields -1.
    if (number >= int(pcre2_get_ovector_count(match)) || ovector[2 * number] == PCRE2_UNSET)
        return -1;
    const auto start = qsizetype(ovector[2 * number]);
    const auto end = qsizetype(ovector[2 * number + 1]);
    *text = subject.mid(start, end - start);
    return number;
}

} // namespace

struct TOutputPattern::TCode {
    pcre2_code *code = nullptr;
    pcre2_match_context *context = nullptr;
    ~TCode()
    {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

QString TOutputPattern::FileExpression()
{
    // An optional drive letter with its colon, then a run of characters other than * ? = " < > | :
    // , ; + and ^, so the name stops at the colon before a line number.
    return Korvex::Tr("(([a-zA-Zа-яА-Я]:)?[^\\*\\?=\"<>|:,;\\+\\^]+)");
}

TOutputPattern::TOutputPattern(const QString &pattern)
    : FPattern(pattern)
{
    // An empty pattern leaves FCode null, so Parse reports no match.
    if (pattern.isEmpty())
        return;
    QString expression = pattern;
    replaceFirst(expression, QStringLiteral("<@fullname>"),
                 QStringLiteral("(?<%1>%2)").arg(QLatin1String(FileGroup), FileExpression()));
    replaceFirst(expression, QStringLiteral("<@linenumber>"), QStringLiteral("(?<%1>\\d*)").arg(QLatin1String(LineGroup)));
    replaceFirst(expression, QStringLiteral("<@columnnumber>"),
                 QStringLiteral("(?<%1>\\d*)").arg(QLatin1String(ColumnGroup)));
    FExpression = expression;

    int error = 0;
    PCRE2_SIZE offset = 0;
    // PCRE2_MATCH_INVALID_UTF lets lines with unpaired surrogates be matched rather than rejected,
    // and PCRE2_DUPNAMES accepts patterns whose own groups share names.
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.utf16()), PCRE2_SIZE(expression.size()),
                                     PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DUPNAMES, &error, &offset, nullptr);
    if (!code) {
        PCRE2_UCHAR buffer[256];
        const int n = pcre2_get_error_message(error, buffer, 256);
        // FCode stays null after a compile error, so Parse reports no match.
        FError = QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), n > 0 ? n : 0);
        return;
    }
    // Where JIT compiling is not available, pcre2_match runs the interpreter instead.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    FCode = std::make_unique<TCode>();
    FCode->code = code;
    FCode->context = pcre2_match_context_create(nullptr);
    // Both limits bound the work a backtracking-heavy expression can do on one line, so a bad
    // pattern fails the match instead of stalling the window.
    pcre2_set_match_limit(FCode->context, MatchLimit);
    pcre2_set_depth_limit(FCode->context, MatchLimit);
}

TOutputPattern::~TOutputPattern() = default;

TOutputLocation TOutputPattern::Parse(const QString &line) const
{
    TOutputLocation result;
    if (!FCode || line.isEmpty())
        return result;
    // Only the first ParsedChars characters are searched; when the cut falls just after a high
    // surrogate, that half of the pair is dropped as well.
    qsizetype length = qMin<qsizetype>(line.size(), ParsedChars);
    if (length < line.size() && line.at(length - 1).isHighSurrogate())
        --length;
    pcre2_match_data *match = pcre2_match_data_create_from_pattern(FCode->code, nullptr);
    const int rc = pcre2_match(FCode->code, reinterpret_cast<PCRE2_SPTR>(line.utf16()), PCRE2_SIZE(length), 0, 0,
                               match, FCode->context);
    if (rc >= 0) {
        result.Matched = true;
        // The ovector offsets refer to the cut line, so the groups are read from the same prefix.
        const QString subject = line.left(length);
        QString text;
        if (groupNumber(match, FCode->code, FileGroup, subject, &text) > 0)
            result.File = text;
        if (groupNumber(match, FCode->code, LineGroup, subject, &text) > 0)
            result.Line = text.toInt();
        if (groupNumber(match, FCode->code, ColumnGroup, subject, &text) > 0)
            result.Column = text.toInt();
    }
    pcre2_match_data_free(match);
    return result;
}

QString DescribeOutputMatch(const QString &pattern, const QString &sampleLine)
{
    using Korvex::Tr;
    if (pattern.isEmpty())
        return Tr("No output expression: the tool's output is listed without locations.");
    const TOutputPattern compiled(pattern);
    if (!compiled.IsValid())
        return Tr("The expression is not valid: %1").arg(compiled.ErrorText());
    if (sampleLine.isEmpty())
        return Tr("Type a line of the tool's output to see what the expression takes from it.");
    const TOutputLocation found = compiled.Parse(sampleLine);
    if (!found.Matched)
        return Tr("The expression does not match this line.");
    const QString none = Tr("(none)");
    QString text = Tr("File: %1; line: %2; column: %3")
                       .arg(found.File.isEmpty() ? none : QStringLiteral("\"%1\"").arg(found.File),
                            found.Line > 0 ? QString::number(found.Line) : none,
                            found.Column > 0 ? QString::number(found.Column) : none);
    // Without a file the location is resolved elsewhere, so the user is told why no file appears.
    if (found.File.isEmpty() && !pattern.contains(QLatin1String("<@fullname>")))
        text += QLatin1Char(' ') + Tr("Without <@fullname> the location is taken in the document that ran the tool.");
    return text;
}
