#pragma once

#include "tools/OutputForm.h"

// The search-result window: Find All and find-in-files results. Its pages show
// location lines as "file(line, column, length): text" with the match marked; a
// running search shows its activity with a Cancel button (AbortRequested).
class TfrmSearch : public TfrmOutput {
    Q_OBJECT
public:
    explicit TfrmSearch(QWidget *parent = nullptr);

    // Find in files sets it at each start: results come grouped by file.
    bool GroupByFileMode() const { return FGroupByFileMode; }
    void SetGroupByFileMode(bool on) { FGroupByFileMode = on; }

    void EndOutput() override;
    void GotoSelected(bool focusEditor) override;
    void NewPage(const QString &caption) override;
    void StartActivity() override;

protected:
    void prepareTree(TQNVirtualOutputTree *tree) override;

private:
    bool FGroupByFileMode = false;
};

inline TfrmSearch *frmSearch = nullptr;
// Makes the search-result window if needed, shows its panel when asked, returns it.
TfrmSearch *SearchResults(bool showPanel);
