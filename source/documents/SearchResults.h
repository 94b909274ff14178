#pragma once

#include <QString>

// Where Find All writes: the current page of the search-result panel. The main
// window hands out the panel (creating it on first use); tests record instead.
class ISearchResults {
public:
    virtual ~ISearchResults() = default;

    virtual void ShowPanel() = 0;
    // The current page holds lines.
    virtual bool PageHasLines() const = 0;
    virtual void NewPage(const QString &caption) = 0;
    virtual void ClearPage() = 0;
    virtual void SetPageCaption(const QString &caption) = 0;
    virtual void AddText(const QString &text) = 0;
    // One match: line and column from 1, length in characters, and the line's
    // text, or an excerpt of it that starts at column textColumn.
    virtual void AddMatch(const QString &fileName, int line, int column, int length, const QString &text,
                          int textColumn = 1) = 0;
    virtual void EndOutput() = 0;
};
