#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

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
    // The same with the text as UTF-8, which the page keeps as it is.
    virtual void AddMatchUtf8(const QString &fileName, int line, int column, int length, QByteArrayView text,
                              int textColumn)
    {
        AddMatch(fileName, line, column, length, QString::fromUtf8(text), textColumn);
    }
    // Shows the activity display; its Cancel button calls onCancel until EndOutput.
    virtual void StartActivity(std::function<void()> onCancel) = 0;
    virtual void EndOutput() = 0;
};
