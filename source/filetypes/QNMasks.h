#pragma once

#include <QString>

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

// The extension a save dialog should append for a filter: "txt" for the all-files
// mask, else the first mask without everything up to its first "."; empty when
// the filter has no "|".
QString DefaultExtension(const QString &filter);
