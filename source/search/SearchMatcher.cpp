/*
 * Finds matches of a compiled TSearchPattern in UTF-8 text with PCRE2: the next one forward, the
 * last one backward, or all of them with line numbers. Patterns flagged FLineSafe cannot span a
 * break, so one PCRE2 call covers many lines, and a plain literal is found by FindBytes. Other
 * patterns run one line at a time, and lines lacking the pattern's required byte or text are
 * skipped via TRequiredBytes or FindBytes. Each matcher owns its match data, limited match context
 * and JIT stack, while the pattern itself is shared. The last successful run leaves FLast,
 * FLastBase and the ovector behind for Substitute.
 */
#include "search/SearchMatcher.h"

#include "platform/Tr.h"
#include "search/LineBreaks.h"

// PCRE2 needs the code unit width set before its header is included; 8 selects the byte-oriented
// API used for the UTF-8 text.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Korvex {

namespace {

// memmem for the scans: candidates are the positions where both the needle's
// first and last bytes sit, sixteen at a time, so a common first byte ("i" of
// "ing") does not stop at every occurrence as glibc's generic memmem does.
const char *FindBytes(const char *h, size_t n, const char *needle, size_t k)
{
#if defined(__SSE2__)
    // The vector path needs distinct first and last positions (k >= 2, since the middle compare
    // takes k - 2 bytes) and a haystack that can hold the needle. Other cases go straight to
    // memmem.
    if (k >= 2 && n >= k) {
        const __m128i first = _mm_set1_epi8(needle[0]);
        const __m128i last = _mm_set1_epi8(needle[k - 1]);
        size_t i = 0;
        // The second load reads 16 bytes from i + k - 1, so this bound keeps both loads inside the
        // haystack. With n = 40 and k = 4, blocks start at 0 and 16, and the tail from 32 goes to
        // memmem.
        for (; i + k - 1 + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + k - 1));
            // Bit j is set when h[i + j] equals the needle's first byte and h[i + j + k - 1]
            // equals its last.
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            while (mask) {
                const int bit = __builtin_ctz(mask);
                // Only the k - 2 middle bytes remain to compare. Candidates are tried lowest bit
                // first, so the first hit returned is the leftmost.
                if (std::memcmp(h + i + bit + 1, needle + 1, k - 2) == 0)
                    return h + i + bit;
                // Clears the lowest set bit so the next candidate in the block is tried.
                mask &= mask - 1;
            }
        }
        // The last positions, fewer than a full block can cover, are left to memmem.
        return static_cast<const char *>(memmem(h + i, n - i, needle, k));
    }
#endif
    return static_cast<const char *>(memmem(h, n, needle, k));
}

// Lines handed to PCRE2 at once when walking back through plain text.
constexpr qsizetype BackwardChunk = 256 * 1024;

qsizetype Clamp(qsizetype v, qsizetype lo, qsizetype hi)
{
    return std::max(lo, std::min(v, hi));
}

// Between the CR and the LF of one break: no line has that position.
bool InsideCrLf(QByteArrayView text, qsizetype pos)
{
    return pos > 0 && pos < text.size() && text[pos] == '\n' && text[pos - 1] == '\r';
}

// Finds the bytes a match needs (one value, or a letter in both cases). Each
// value's last find is remembered, so a rare one is not looked for again over
// the same stretch: walking a text candidate by candidate stays linear.
class TRequiredBytes {
public:
    // A negative value means no value. Next and Prev stop at the first negative one, so b is used
    // only when a is set.
    TRequiredBytes(QByteArrayView text, int a, int b) : FData(text.data()), FValues{a, b} {}

    bool Any() const { return FValues[0] >= 0; }

    // The first position in [pos, end) holding one of the values, or -1.
    qsizetype Next(qsizetype pos, qsizetype end)
    {
        qsizetype best = -1;
        for (int i = 0; i < 2 && FValues[i] >= 0; ++i) {
            TAhead &c = FAhead[i];
            // The remembered find is still the first one when the remembered search started at or
            // before pos, its find is not before pos, and it used the same end. Not-found is
            // stored as At = end, and the initial At = -2 forces a fresh search.
            if (!(c.From <= pos && pos <= c.At && c.End == end)) {
                const void *hit = pos < end ? std::memchr(FData + pos, FValues[i], size_t(end - pos)) : nullptr;
                c = {pos, hit ? static_cast<const char *>(hit) - FData : end, end};
            }
            if (c.At < end && (best < 0 || c.At < best))
                best = c.At;
        }
        return best;
    }

    // The last position in [lo, hi) holding one of the values, or -1.
    qsizetype Prev(qsizetype lo, qsizetype hi)
    {
        qsizetype best = -1;
        for (int i = 0; i < 2 && FValues[i] >= 0; ++i) {
            TBack &c = FBack[i];
            // The backward twin of the cache: a find below hi from a search that covered hi with
            // the same lo is still the last one. Not-found is stored as lo - 1.
            if (!(c.At < hi && hi <= c.To && c.Lo == lo)) {
                const void *hit = hi > lo ? memrchr(FData + lo, FValues[i], size_t(hi - lo)) : nullptr;
                c = {hi, hit ? static_cast<const char *>(hit) - FData : lo - 1, lo};
            }
            if (c.At >= lo && c.At > best)
                best = c.At;
        }
        return best;
    }

private:
    struct TAhead {
        qsizetype From = -1, At = -2, End = -1;
    };
    struct TBack {
        qsizetype To = -1, At = 0, Lo = -1;
    };
    const char *FData;
    int FValues[2];
    TAhead FAhead[2];
    TBack FBack[2];
};

} // namespace

TSearchMatcher::TSearchMatcher(std::shared_ptr<const TSearchPattern> pattern)
    : FPattern(std::move(pattern))
{
    Q_ASSERT(FPattern);
    // The match data is sized from the pattern, so the ovector holds every group.
    FMatchData = pcre2_match_data_create_from_pattern(FPattern->FCode, nullptr);
    FContext = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(FContext, MatchLimit);
    pcre2_set_depth_limit(FContext, DepthLimit);
    if (FPattern->FJit) {
        // The JIT stack starts at 32 KB and may grow to 4 MB. It is given to the context only when
        // the pattern was JIT-compiled.
        FJitStack = pcre2_jit_stack_create(32 * 1024, 4 * 1024 * 1024, nullptr);
        pcre2_jit_stack_assign(FContext, nullptr, FJitStack);
    }
}

TSearchMatcher::~TSearchMatcher()
{
    pcre2_jit_stack_free(FJitStack);
    pcre2_match_context_free(FContext);
    pcre2_match_data_free(FMatchData);
}

void TSearchMatcher::SetLimits(uint32_t matchLimit, uint32_t depthLimit)
{
    // Replaces the MatchLimit and DepthLimit the constructor set, for every later run of this
    // matcher.
    pcre2_set_match_limit(FContext, matchLimit);
    pcre2_set_depth_limit(FContext, depthLimit);
}

TSearchResult TSearchMatcher::Result(TRun run) const
{
    return run == TRun::Match ? TSearchResult::Found
         : run == TRun::NoMatch ? TSearchResult::NotFound
                                : TSearchResult::Error;
}

void TSearchMatcher::SetError(qsizetype position)
{
    FErrorPosition = position;
    switch (FRunCode) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
    case PCRE2_ERROR_NOMEMORY:
        FErrorMessage = Tr("The regular expression needs too many steps on this line; the search stopped at its limit.");
        break;
    default: {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(FRunCode, buffer, sizeof buffer);
        FErrorMessage = QString::fromUtf8(reinterpret_cast<const char *>(buffer));
    }
    }
}

TSearchMatcher::TRun TSearchMatcher::Run(QByteArrayView text, qsizetype base, qsizetype end, qsizetype start,
                                         bool anchored)
{
    // The subject starts at base, so nothing before base is visible to the pattern and the ovector
    // offsets count from base. They are shifted back to text offsets below.
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.data() + base);
    const PCRE2_SIZE length = PCRE2_SIZE(end - base);
    const PCRE2_SIZE offset = PCRE2_SIZE(start - base);
    // The JIT entry skips option checks, but cannot anchor at run time.
    const int rc = FPattern->FJit && !anchored
        ? pcre2_jit_match(FPattern->FCode, subject, length, offset, 0, FMatchData, FContext)
        : pcre2_match(FPattern->FCode, subject, length, offset, anchored ? PCRE2_ANCHORED : 0, FMatchData,
                      FContext);
    if (rc == PCRE2_ERROR_NOMATCH)
        return TRun::NoMatch;
    if (rc < 0) {
        FRunCode = rc;
        // The error is placed at the start of the subject that failed, which is the line start for
        // per-line runs.
        SetError(base);
        return TRun::Error;
    }
    const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(FMatchData);
    // \K inside a lookahead can put the start after the end; keep the pair sane.
    const qsizetype s = base + qsizetype(ov[0]);
    const qsizetype e = std::max(s, base + qsizetype(ov[1]));
    FLast = {s, e - s};
    FLastBase = base;
    // Marks the ovector as describing FLast, so Substitute may read groups from it.
    FLastHasGroups = true;
    return TRun::Match;
}

TSearchMatcher::TRun TSearchMatcher::NextLiteral(QByteArrayView text, qsizetype end, qsizetype from,
                                                 qsizetype limit, TSearchMatch &match)
{
    const QByteArray &literal = FPattern->FLiteral;
    const char *d = text.data();
    // The loop runs only while a whole literal still fits before limit, so a find never ends past
    // limit.
    for (qsizetype pos = from; limit - pos >= literal.size();) {
        const void *hit = FindBytes(d + pos, size_t(limit - pos), literal.constData(), size_t(literal.size()));
        if (!hit)
            return TRun::NoMatch;
        const qsizetype at = static_cast<const char *>(hit) - d;
        if (!FPattern->FOptions.WholeWords) {
            FLast = {at, literal.size()};
            FLastBase = 0;
            FLastHasGroups = false;
            match = FLast;
            return TRun::Match;
        }
        // The word guards are the pattern's; the literal only finds candidates.
        const TRun run = Run(text, 0, end, at, true);
        if (run != TRun::NoMatch) {
            match = FLast;
            return run;
        }
        // Any failed candidate, with or without word guards, lets the scan resume one byte later,
        // since the next candidate may overlap it.
        pos = at + 1;
    }
    return TRun::NoMatch;
}

TSearchMatcher::TRun TSearchMatcher::NextInRange(QByteArrayView text, qsizetype base, qsizetype end,
                                                 qsizetype from, qsizetype limit, TSearchMatch &match)
{
    // A start beyond either bound has nothing left to search.
    if (from > end || from > limit)
        return TRun::NoMatch;
    // The literal path serves only line-safe patterns with a literal. All others go through a
    // PCRE2 run over [base, end).
    if (FPattern->FLineSafe && !FPattern->FLiteral.isEmpty())
        return NextLiteral(text, end, from, limit, match);
    const TRun run = Run(text, base, end, from, false);
    if (run != TRun::Match)
        return run;
    // Matches come left to right and do not overlap: once one ends past the
    // limit, none after it can end before.
    if (FLast.End() > limit)
        return TRun::NoMatch;
    match = FLast;
    return run;
}

TSearchMatcher::TRun TSearchMatcher::FirstInLines(QByteArrayView text, qsizetype from, qsizetype to,
                                                  TSearchMatch &match)
{
    TLineBreaks breaks(text);
    const qsizetype size = text.size();
    TRequiredBytes required(text, FPattern->FRequiredByte, FPattern->FRequiredOtherCase);
    const qsizetype candidatesEnd = required.Any() ? breaks.LineEnd(to, size) : size;
    // Starts at the line holding from. Candidate bytes are searched only up to the end of the line
    // that holds to.
    qsizetype pos = breaks.LineStart(from, 0);
    for (;;) {
        qsizetype lineStart = pos;
        if (required.Any()) {
            const qsizetype hit = required.Next(pos, candidatesEnd);
            if (hit < 0)
                return TRun::NoMatch;
            // Jumps straight to the line holding the next required byte, not below pos.
            lineStart = breaks.LineStart(hit, pos);
            if (lineStart > to)
                return TRun::NoMatch;
        }
        const qsizetype lineEnd = breaks.LineEnd(lineStart, size);
        // The subject is the whole line, but searching starts at from on the first line, so
        // lookbehind still sees the bytes before from.
        const TRun run = NextInRange(text, lineStart, lineEnd, std::max(from, lineStart), to, match);
        if (run != TRun::NoMatch)
            return run;
        if (lineEnd >= to)
            return TRun::NoMatch;
        // AfterBreak steps over the break, CR LF included, to the next line's start.
        pos = breaks.AfterBreak(lineEnd);
    }
}

TSearchMatcher::TRun TSearchMatcher::LastInRange(QByteArrayView text, qsizetype base, qsizetype end, qsizetype lo,
                                                 qsizetype limit, TSearchMatch &match)
{
    TLineBreaks chars(text);
    qsizetype lastFrom = -1;
    // Walks forward through successive matches that start at or before limit, remembering the
    // start position of the search that found the latest one.
    for (qsizetype pos = lo; pos <= limit;) {
        TSearchMatch m;
        const TRun run = NextInRange(text, base, end, pos, limit, m);
        if (run == TRun::Error)
            return run;
        // An empty match at the limit is where a backward search stands: not a find.
        if (run == TRun::NoMatch || (m.Length == 0 && m.Start == limit))
            break;
        lastFrom = pos;
        // An empty match advances by one whole character so the walk moves on. An empty match at
        // 10 before a 2-byte character goes on at 12.
        pos = m.Length > 0 ? m.End() : m.End() + chars.CharLength(m.End());
    }
    if (lastFrom < 0)
        return TRun::NoMatch;
    // Finding the last match ran past it; find it again so its groups are at hand.
    return NextInRange(text, base, end, lastFrom, limit, match);
}

TSearchResult TSearchMatcher::FindForward(QByteArrayView text, qsizetype from, TSearchMatch &match, qsizetype to)
{
    // A negative to means the end of the text.
    to = to < 0 ? text.size() : std::min(to, text.size());
    from = Clamp(from, 0, to);
    // Steps off the LF of a CR LF so no match can begin between the two.
    if (InsideCrLf(text, from) && from < to)
        ++from;
    if (FPattern->FLineSafe) {
        TLineBreaks breaks(text);
        // One run covers everything up to the end of to's line. Lookahead sees the rest of that
        // line, and NextInRange drops any match ending past to.
        return Result(NextInRange(text, 0, breaks.LineEnd(to, text.size()), from, to, match));
    }
    return Result(FirstInLines(text, from, to, match));
}

TSearchResult TSearchMatcher::FindBackward(QByteArrayView text, qsizetype before, TSearchMatch &match,
                                           qsizetype from)
{
    const qsizetype size = text.size();
    qsizetype hi = Clamp(before, 0, size);
    // Steps back onto the CR so the search stops before the whole break.
    if (InsideCrLf(text, hi))
        --hi;
    const qsizetype lo = Clamp(from, 0, hi);
    TLineBreaks breaks(text);
    if (FPattern->FLineSafe) {
        // Plain text cannot reach over a break, so whole runs of lines go to
        // PCRE2 at once, each run ending where the one after it began.
        qsizetype end = breaks.LineEnd(hi, size);
        for (;;) {
            // Each chunk begins at a line start about 256 KB below hi, never below lo. With lo = 0
            // and hi = 1,000,000, it begins at the line start at or before 737,856.
            const qsizetype chunkStart = breaks.LineStart(std::max(lo, hi - BackwardChunk), lo);
            const TRun run = LastInRange(text, 0, end, chunkStart, hi, match);
            if (run != TRun::NoMatch || chunkStart <= lo)
                return Result(run);
            // The next chunk ends where this one began, so no byte is searched twice.
            hi = end = chunkStart;
        }
    }
    TRequiredBytes required(text, FPattern->FRequiredByte, FPattern->FRequiredOtherCase);
    qsizetype bound = breaks.LineEnd(hi, size);
    for (;;) {
        qsizetype lineStart, lineEnd;
        if (required.Any()) {
            // With a required byte, the search jumps to the line holding the last such byte before
            // bound. Without one, it takes the line ending at bound.
            const qsizetype at = required.Prev(lo, bound);
            if (at < 0)
                return TSearchResult::NotFound;
            lineStart = breaks.LineStart(at, lo);
            lineEnd = breaks.LineEnd(at, size);
        } else {
            lineStart = breaks.LineStart(bound, lo);
            lineEnd = bound;
        }
        // Lines are tried last first, and the first line with a match gives the answer. The limit
        // hi still drops matches that start past it.
        const TRun run = LastInRange(text, lineStart, lineEnd, lineStart, hi, match);
        if (run != TRun::NoMatch)
            return Result(run);
        if (lineStart <= lo)
            return TSearchResult::NotFound;
        // BeforeBreak gives the end of the previous line. That becomes the next bound.
        bound = breaks.BeforeBreak(lineStart);
    }
}

TSearchResult TSearchMatcher::ScanAll(QByteArrayView text, const THitFunction &onHit, qsizetype from,
                                      qsizetype to)
{
    const qsizetype size = text.size();
    to = to < 0 ? size : std::min(to, size);
    from = Clamp(from, 0, to);
    TLineBreaks breaks(text);
    bool any = false;
    // Every match goes to onHit with its line. When onHit returns false, the scan stops and
    // returns Found.
    const auto report = [&](qsizetype line, qsizetype lineStart, qsizetype lineEnd, const TSearchMatch &m) {
        any = true;
        return onHit(TSearchHit{line, lineStart, lineEnd, m.Start, m.Length});
    };

    // Line numbering: `line` is the line that holds `counted`.
    qsizetype counted = breaks.LineStart(from, 0);
    // Line numbers here count from 0: the breaks before the line that holds from.
    qsizetype line = breaks.CountBreaks(0, counted);

    if (FPattern->FLineSafe) {
        const qsizetype end = breaks.LineEnd(to, size);
        qsizetype lineStart = counted, lineEnd = -1;
        for (qsizetype pos = from; pos <= to;) {
            TSearchMatch m;
            const TRun run = NextInRange(text, 0, end, pos, to, m);
            if (run == TRun::Error)
                return TSearchResult::Error;
            if (run == TRun::NoMatch)
                break;
            // A match inside the line already located reuses its number and bounds. Breaks are
            // counted only when a match starts past lineEnd, and the initial -1 forces the first
            // count.
            if (m.Start > lineEnd) {
                const qsizetype breaksBetween = breaks.CountBreaks(counted, m.Start);
                if (breaksBetween) {
                    line += breaksBetween;
                    lineStart = breaks.LineStart(m.Start, counted);
                }
                counted = m.Start;
                lineEnd = breaks.LineEnd(m.End(), size);
            }
            if (!report(line, lineStart, lineEnd, m))
                return TSearchResult::Found;
            pos = m.Length > 0 ? m.End() : m.End() + breaks.CharLength(m.End());
        }
        return any ? TSearchResult::Found : TSearchResult::NotFound;
    }

    // A run of text every match holds (case-sensitive patterns) narrows the
    // candidate lines most; otherwise a required byte in either case.
    const char *d = text.data();
    const QByteArray &requiredText = FPattern->FRequiredText;
    TRequiredBytes required(text, FPattern->FRequiredByte, FPattern->FRequiredOtherCase);
    const bool prefilter = !requiredText.isEmpty() || required.Any();
    const qsizetype candidatesEnd = prefilter ? breaks.LineEnd(to, size) : size;
    qsizetype pos = counted;
    for (;;) {
        qsizetype lineStart = pos;
        if (prefilter) {
            qsizetype hit = -1;
            // A run of required text filters more finely than a byte, so it is used whenever the
            // pattern has one.
            if (!requiredText.isEmpty()) {
                const void *found = pos < candidatesEnd
                    ? FindBytes(d + pos, size_t(candidatesEnd - pos), requiredText.constData(),
                                size_t(requiredText.size()))
                    : nullptr;
                hit = found ? static_cast<const char *>(found) - d : -1;
            } else {
                hit = required.Next(pos, candidatesEnd);
            }
            if (hit < 0)
                break;
            lineStart = breaks.LineStart(hit, pos);
            if (lineStart > to)
                break;
            // Breaks are counted only between the last counted line and the candidate line, so
            // numbering costs one pass over the text.
            line += breaks.CountBreaks(counted, lineStart);
            counted = lineStart;
        }
        const qsizetype lineEnd = breaks.LineEnd(lineStart, size);
        // The first line is searched from from, and every later line from its start.
        for (qsizetype at = std::max(from, lineStart); at <= lineEnd;) {
            TSearchMatch m;
            const TRun run = NextInRange(text, lineStart, lineEnd, at, to, m);
            if (run == TRun::Error)
                return TSearchResult::Error;
            if (run == TRun::NoMatch)
                break;
            if (!report(line, lineStart, lineEnd, m))
                return TSearchResult::Found;
            at = m.Length > 0 ? m.End() : m.End() + breaks.CharLength(m.End());
        }
        if (lineEnd >= to)
            break;
        // The next line's number is known without counting.
        pos = counted = breaks.AfterBreak(lineEnd);
        ++line;
    }
    return any ? TSearchResult::Found : TSearchResult::NotFound;
}

QByteArray TSearchMatcher::Substitute(QByteArrayView text, QByteArrayView replacement) const
{
    // A plain-text search inserts the replacement literally, with no $ references.
    if (!FPattern->FOptions.RegExp)
        return replacement.toByteArray();
    const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(FMatchData);
    const int groups = FPattern->FGroupCount;
    // Group 0 is FLast itself. A group that is unset, above the pattern's count, or asked for
    // after a literal-path match (which has no ovector) gives empty text.
    const auto group = [&](int n) -> QByteArrayView {
        if (n == 0)
            return text.sliced(FLast.Start, FLast.Length);
        if (!FLastHasGroups || n > groups || ov[2 * n] == PCRE2_UNSET)
            return {};
        return text.sliced(FLastBase + qsizetype(ov[2 * n]), qsizetype(ov[2 * n + 1] - ov[2 * n]));
    };
    QByteArray out;
    out.reserve(replacement.size());
    const qsizetype n = replacement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = replacement[i];
        // A '$' at the very end, or before a character with no meaning, is copied as it is.
        if (c != '$' || i + 1 >= n) {
            out += c;
            continue;
        }
        const char next = replacement[i + 1];
        if (next == '$') {
            out += '$';
            ++i;
        } else if (next == '&') {
            out += group(0);
            ++i;
        } else if (next >= '0' && next <= '9') {
            out += group(next - '0');
            ++i;
        } else if (next == '{') {
            qsizetype j = i + 2;
            int number = 0;
            // Up to four digits are read. "${}", an unclosed "${12", or five digits copy the '$'
            // and leave the rest to be copied as text.
            while (j < n && j < i + 6 && replacement[j] >= '0' && replacement[j] <= '9')
                number = number * 10 + (replacement[j++] - '0');
            if (j > i + 2 && j < n && replacement[j] == '}') {
                out += group(number);
                i = j;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace Korvex
