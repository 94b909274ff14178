#pragma once

#include "tools/ToolForm.h"

#include <QHash>
#include <QIcon>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace Korvex {
class TAppXmlStorage;
}

// The project panel: the project's files below the project heading, then the open
// documents that are not in it below "External Files". Selecting a project file
// makes it the project's last file; a double click opens or activates a file.
// Changes of the project or of the open documents refresh it once the current
// event is done, so a bulk change costs one refresh.
class TfrmProject : public TfrmTool {
    Q_OBJECT
public:
    // settings: where the column widths are kept (may be null).
    explicit TfrmProject(Korvex::TAppXmlStorage *settings, QWidget *parent = nullptr);
    ~TfrmProject() override;

    void ApplyTheme() override;
    // The list's pop-up menu (the main window's Project menu).
    void SetPopupMenu(QMenu *menu) { FPopup = menu; }
    // Asks for a refresh; several requests before it runs make one.
    void ScheduleRefresh();
    void Refresh();
    int RefreshCount() const { return FRefreshCount; }

    QTreeWidget *TV = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QIcon iconFor(const QString &fileName);
    QTreeWidgetItem *makeLine(const QString &text, const QString &shown);
    void currentChanged(QTreeWidgetItem *current);
    void doubleClicked(QTreeWidgetItem *item);

    Korvex::TAppXmlStorage *FSettings = nullptr;
    QTreeWidgetItem *FProjectNode = nullptr;
    QTreeWidgetItem *FExternalNode = nullptr;
    QMenu *FPopup = nullptr;
    QHash<QString, QIcon> FIcons;
    bool FRefreshPending = false;
    bool FDestroying = false;
    int FRefreshCount = 0;
};

// The panel while it exists.
inline TfrmProject *frmProject = nullptr;
