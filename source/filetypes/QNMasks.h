#pragma once

#include <QList>
#include <QString>

#include <memory>

// Wildcard masks of file-type filters: "*", "?", "[set]", "[!set]" with ranges,
// compared without regard to case against the whole name.

// Outcome of a match: whether the name matched, and the error text when a mask
// is not well formed (the match is then abandoned).
struct TMaskResult {
    bool matched = false;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// One mask against a whole name.
TMaskResult MatchesMask(const QString &name, const QString &mask);

// A name against a filter "Description|mask;mask;...": the masks after the first
// "|" (the whole filter when it has none), tried from the left until the first
// empty one.
TMaskResult MatchesFilter(const QString &name, const QString &filter);

// How a mask treats names without an extension. File types keep the strict rule
// ("*.*" needs a dot); searching folders lets a trailing ".*" also match a name
// without one, so "*.*" means every file there, "Makefile" included.
enum class TMaskDot { Strict, TrailingDotStarOptional };

// A filter compiled once and matched against many names (a folder walk). The
// masks are the part after the first "|" (the whole text when it has none), split
// at ";" and used exactly as written; an empty part ends the list.
class TMaskList {
public:
    TMaskList();
    ~TMaskList();
    TMaskList(const TMaskList &other);
    TMaskList &operator=(const TMaskList &other);

    // Compiles the filter; error() tells why when a mask is not well formed.
    static TMaskList Compile(const QString &filter, TMaskDot dot = TMaskDot::Strict);
    const QString &error() const { return FError; }
    bool ok() const { return FError.isEmpty(); }

    // A name without folder; letter case is ignored.
    bool Matches(const QString &name) const;

private:
    struct Compiled;
    std::shared_ptr<const Compiled> FCompiled;
    QString FError;
};

// The extension a save dialog should append for a filter: "txt" for the all-files
// mask, else the first mask without everything up to its first "."; empty when
// the filter has no "|".
QString DefaultExtension(const QString &filter);
