#pragma once

#include <QDialog>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace Korvex {

// One page of the options dialog. The dialog creates a page when it is first shown,
// so a page that was never opened neither loads nor stores anything.
class TfrmOptions : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOptions(QWidget *parent = nullptr);

    // Fills the controls from the settings.
    virtual void LoadPage() = 0;
    // Empty when the values can be stored; otherwise the problem, shown to the user
    // while the dialog stays open (the page focuses the offending control).
    virtual QString Validate();
    // Writes the controls back; returns the problem (naming the file) when something
    // could not be stored, else an empty string. Called only for a changed page.
    virtual QString SavePage() = 0;

    // False for a page whose values live elsewhere than the settings files, so that
    // saving it alone does not rewrite them.
    virtual bool StoresSettings() const { return true; }

    bool Modified() const { return FModified; }
    void SetModified(bool on = true) { FModified = on; }
    // Marks the page changed on the usual change signal of every child control: call
    // at the end of LoadPage, after the controls hold their stored values.
    void WatchForChanges();

private:
    bool FModified = false;
};

struct TOptionsPageEntry {
    int Index;           // place in the tree: pages load and save in this order
    const char *Caption; // English; translated when shown
    std::function<TfrmOptions *(QWidget *parent)> Create;
};

// The options dialog: a tree of pages beside the current page, OK and Cancel.
class TdlgOptions : public QDialog {
    Q_OBJECT
public:
    // storeSettings writes the settings files after the pages saved into the
    // settings; it returns the problem or an empty string.
    TdlgOptions(QWidget *parent, QList<TOptionsPageEntry> pages, std::function<QString()> storeSettings = {});

    // The page at tree position row, created on first use.
    TfrmOptions *Page(int row);
    int PageCount() const { return int(FEntries.size()); }
    int CurrentRow() const;
    void SelectRow(int row);

    void accept() override;

protected:
    // Once shown, the window frame is known and counts against the screen.
    void showEvent(QShowEvent *event) override;

private:
    void showRow(int row);
    // Makes room for the page shown, within the screen.
    void growToFit();

    QList<TOptionsPageEntry> FEntries;
    QList<TfrmOptions *> FPages;
    std::function<QString()> FStoreSettings;
    QTreeWidget *TV;
    QStackedWidget *FStack;
    QLabel *lblCaption;
};

} // namespace Korvex
