#pragma once

#include "app/CustomizeCommands.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QTabWidget;
class QToolBar;
class TCommandList;
class THotKeyEdit;

// "Customize": which toolbars show, the commands' shortcuts, large icons and
// hints. Edits working copies; ApplyTo hands the confirmed state over.
class TdlgCustomize : public QDialog {
    Q_OBJECT
public:
    TdlgCustomize(QWidget *parent, const TCommandList *commands, const QList<QToolBar *> &toolbars);

    TCustomizeCommands &Commands() { return FCommands; }
    // Shortcuts to the commands, check marks to the toolbars' visibility.
    void ApplyTo(TCommandList *commands) const;
    bool LargeIcons() const;
    bool ShowHints() const;

    // The shown state, for the window's tests.
    void SelectCategory(const QString &category);
    void SelectCommand(const QString &name);
    QString CurrentCommand() const;
    QStringList ShortcutRows() const;
    void SetNewShortcut(const QKeySequence &key);
    void SelectShortcutRow(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listCategory();
    void showCommand();
    void fillShortcuts();
    void assign();
    void deleteShortcut();
    void updateCommands();

    TCustomizeCommands FCommands;
    QList<QPointer<QToolBar>> FToolbars;
    QStringList FCategories; // English names, in the order shown
    QList<int> FListed;      // copy indexes of lvActions' rows
    int FCurrent = -1;

    QTabWidget *PageControl = nullptr;
    QListWidget *clbToolbars = nullptr;
    QListWidget *lbCategory = nullptr;
    QListWidget *lvActions = nullptr;
    QListWidget *lbSC = nullptr;
    THotKeyEdit *hkSC = nullptr;
    QLabel *lblDescr = nullptr;
    QAction *acAdd = nullptr;
    QAction *acDel = nullptr;
    QCheckBox *chkLargeIcons = nullptr;
    QCheckBox *chkShowHint = nullptr;
};
