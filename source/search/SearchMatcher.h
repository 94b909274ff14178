#pragma once

#include "search/SearchPattern.h"

#include <QByteArrayView>

#include <functional>
#include <memory>

struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;
struct pcre2_real_jit_stack_8;

namespace Korvex {

// A match in a byte buffer (UTF-8): offset and length in bytes.
struct TSearchMatch {
    qsizetype Start = -1;
    qsizetype Length = 0;
    qsizetype End() const { return Start + Length; }
};

// A match reported by a whole-buffer scan, with the line it lies in. Line
// counts from 0; LineEnd is where the line's break starts (or the scan's end).
struct TSearchHit {
    qsizetype Line = 0;
    qsizetype LineStart = 0;
    qsizetype LineEnd = 0;
    qsizetype Start = 0;
    qsizetype Length = 0;
};

enum class TSearchResult { Found, NotFound, Error };

// Runs a shared TSearchPattern over UTF-8 buffers. Holds the per-thread state
// (match data, limits, JIT stack): one matcher per thread, many per pattern.
//
// Matches never cross a line break (LF, CR LF or CR), as if every line were
// searched on its own: "\s+$" never eats a line's break. Lines that cannot
// hold a match are skipped by looking for a byte every match needs before the
// pattern runs. A match that hits the match, depth or stack limit stops the
// search with TSearchResult::Error; it is never reported as "not found".
class TSearchMatcher {
public:
    explicit TSearchMatcher(std::shared_ptr<const TSearchPattern> pattern);
    ~TSearchMatcher();
    TSearchMatcher(const TSearchMatcher &) = delete;
    TSearchMatcher &operator=(const TSearchMatcher &) = delete;

    const TSearchPattern &Pattern() const { return *FPattern; }

    // The first match that starts at or after from and ends at or before to
    // (to < 0: the end of the text). Lines are read whole: a range that ends
    // inside a line does not make "$" match there, and lookbehinds see the
    // text before from.
    TSearchResult FindForward(QByteArrayView text, qsizetype from, TSearchMatch &match, qsizetype to = -1);
    // The last match that ends at or before `before` and starts at or after
    // from: the last of the matches a forward pass over those lines would see
    // (an empty match right at `before` does not count).
    // Each line is looked at once, so walking back through a file stays linear.
    TSearchResult FindBackward(QByteArrayView text, qsizetype before, TSearchMatch &match, qsizetype from = 0);

    // Every match in [from, to) in text order; an empty match moves the next
    // try on by one character. onHit returns false to stop the scan early
    // (the result is then Found).
    using THitFunction = std::function<bool(const TSearchHit &)>;
    TSearchResult ScanAll(QByteArrayView text, const THitFunction &onHit, qsizetype from = 0, qsizetype to = -1);

    // The replacement for the match found last (also inside onHit): for a
    // regular expression "$0".."$9", "${n}" and "$&" insert groups and "$$"
    // a dollar; plain text is inserted as it stands.
    QByteArray Substitute(QByteArrayView text, QByteArrayView replacement) const;

    // After Error: what went wrong, and the byte offset of the line (or range
    // start) where it happened.
    QString ErrorMessage() const { return FErrorMessage; }
    qsizetype ErrorPosition() const { return FErrorPosition; }

    // The match and depth limits set on every match.
    static constexpr uint32_t MatchLimit = 10'000'000;
    static constexpr uint32_t DepthLimit = 100'000;
    // Tighter limits for callers that run on every paint and must give up early.
    void SetLimits(uint32_t matchLimit, uint32_t depthLimit);

private:
    enum class TRun { Match, NoMatch, Error };
    // One PCRE2 call on text[base, end) from offset start (absolute).
    TRun Run(QByteArrayView text, qsizetype base, qsizetype end, qsizetype start, bool anchored);
    // The next match in the subject text[base, end) from `from` that ends by limit.
    TRun NextInRange(QByteArrayView text, qsizetype base, qsizetype end, qsizetype from, qsizetype limit,
                     TSearchMatch &match);
    TRun NextLiteral(QByteArrayView text, qsizetype end, qsizetype from, qsizetype limit, TSearchMatch &match);
    TRun FirstInLines(QByteArrayView text, qsizetype from, qsizetype to, TSearchMatch &match);
    TRun LastInRange(QByteArrayView text, qsizetype base, qsizetype end, qsizetype lo, qsizetype limit,
                     TSearchMatch &match);
    void SetError(qsizetype position);
    TSearchResult Result(TRun run) const;

    std::shared_ptr<const TSearchPattern> FPattern;
    pcre2_real_match_data_8 *FMatchData = nullptr;
    pcre2_real_match_context_8 *FContext = nullptr;
    pcre2_real_jit_stack_8 *FJitStack = nullptr;
    int FRunCode = 0;
    // The match found last, its subject's base and whether the match data holds it.
    TSearchMatch FLast;
    qsizetype FLastBase = 0;
    bool FLastHasGroups = false;
    QString FErrorMessage;
    qsizetype FErrorPosition = -1;
};

} // namespace Korvex
