#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

struct pcre2_real_code_8;

namespace Korvex {

// What the user asked for: the text as typed and how to read it.
struct TSearchPatternOptions {
    bool CaseSensitive = false;
    bool WholeWords = false; // plain text only: a regular expression says \b itself
    bool RegExp = false;
    // Plain text only: each character also matches the one on its key in the
    // other keyboard layout ("ghbdtn" finds "привет").
    bool AnyLayout = false;
};

// A compiled search pattern (PCRE2, UTF-8 with Unicode properties, so case
// folding and word characters cover Cyrillic too). It is immutable once built,
// so worker threads may share one; each thread matches with its own
// TSearchMatcher. Plain text is escaped into a pattern rather than compiled
// literally, because PCRE2 refuses its literal mode together with UCP.
class TSearchPattern {
public:
    // A compile failure: the message and the character offset (from 0) in the text.
    struct TError {
        QString Message;
        qsizetype Offset = -1;
    };

    // Returns null for an empty text or an invalid pattern, filling error.
    static std::shared_ptr<const TSearchPattern> Compile(const QString &text,
                                                         const TSearchPatternOptions &options,
                                                         TError *error = nullptr);
    ~TSearchPattern();
    TSearchPattern(const TSearchPattern &) = delete;
    TSearchPattern &operator=(const TSearchPattern &) = delete;

    const QString &Text() const { return FText; }
    const TSearchPatternOptions &Options() const { return FOptions; }
    bool IsJit() const { return FJit; }
    // The number of capturing groups ($1...$n of a replacement).
    int GroupCount() const { return FGroupCount; }

    // The pattern PCRE2 compiles (plain text escaped, word guards added).
    static QString PatternSource(const QString &text, const TSearchPatternOptions &options);

private:
    TSearchPattern() = default;
    friend class TSearchMatcher;

    QString FText;
    TSearchPatternOptions FOptions;
    pcre2_real_code_8 *FCode = nullptr;
    bool FJit = false;
    int FGroupCount = 0;
    // No match can contain a line break, so a range of many lines can be
    // handed to PCRE2 at once (plain text without line breaks).
    bool FLineSafe = false;
    // Case-sensitive plain text: its bytes, found with memmem (word guards
    // are then checked by the pattern at each find).
    QByteArray FLiteral;
    // A byte that every line holding a match contains (-1: none known).
    int FRequiredByte = -1;
    // A run of bytes every match of a case-sensitive regular expression
    // contains ("ing" of "\b\w+ing\b"), for whole-buffer scans: lines
    // without it are skipped with memmem. Empty when none is known.
    QByteArray FRequiredText;
    // Its other case, when matching ignores case (-1: none).
    int FRequiredOtherCase = -1;
};

} // namespace Korvex
