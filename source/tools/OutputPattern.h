#pragma once

#include <QString>

#include <memory>

// What a tool's output line names: a file (as written, maybe relative), a line and
// a column; 0 where the pattern has no such part or the line did not say.
struct TOutputLocation {
    bool Matched = false;
    QString File;
    int Line = 0;
    int Column = 0;
};

// A file type's output pattern: a regular expression in which "<@fullname>",
// "<@linenumber>" and "<@columnnumber>" stand for the parts to pick out of a line.
// Only the head of a line is looked at, under a match limit, so a quadratic
// pattern on a long line without the expected punctuation cannot freeze the window.
class TOutputPattern {
public:
    static constexpr int ParsedChars = 4096;
    static constexpr unsigned MatchLimit = 200000;

    explicit TOutputPattern(const QString &pattern);
    ~TOutputPattern();
    TOutputPattern(const TOutputPattern &) = delete;
    TOutputPattern &operator=(const TOutputPattern &) = delete;

    bool IsEmpty() const { return FPattern.isEmpty(); }
    bool IsValid() const { return FCode != nullptr; }
    QString ErrorText() const { return FError; }
    // The regular expression the macros became.
    QString Expression() const { return FExpression; }

    TOutputLocation Parse(const QString &line) const;

    // The sub-pattern "<@fullname>" becomes (a translatable text).
    static QString FileExpression();

private:
    struct TCode;
    QString FPattern;
    QString FExpression;
    QString FError;
    std::unique_ptr<TCode> FCode;
};

// What a pattern picks out of a sample line of tool output, told for a person
// trying the pattern out: the file, line and column, or why nothing matched.
QString DescribeOutputMatch(const QString &pattern, const QString &sampleLine);
