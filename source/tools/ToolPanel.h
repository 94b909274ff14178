#pragma once

#include <QDockWidget>
#include <QList>
#include <QPointer>

#include <functional>

class TfrmTool;
class TQNVisibleAction;
class QAction;

// A dockable panel whose tool window is made the first time the panel shows or a
// caller asks for it. The panel is named after the window's class; it starts
// hidden, and its command shows and hides it.
class TToolPanel : public QDockWidget {
    Q_OBJECT
public:
    using TFactory = std::function<TfrmTool *(QWidget *parent)>;

    // variable: the program-wide pointer that receives the window (may be null).
    TToolPanel(const QString &formClass, const QString &caption, TFactory factory, TfrmTool **variable,
               QWidget *parent = nullptr);
    ~TToolPanel() override;

    // Creates the tool window once; later calls return it.
    TfrmTool *EnsureForm();
    bool FormCreated() const { return FForm; }
    TfrmTool *Form() const { return FForm; }

    // The command that shows and hides this panel.
    void SetVisibleAction(QAction *action);
    TQNVisibleAction *VisibleAction() const { return FVisibleAction; }

    // Every panel of the program, and the one of a window class.
    static const QList<TToolPanel *> &Panels();
    static TToolPanel *Find(const QString &formClass);
    // A theme change: each tool window that exists applies it.
    static void RefreshToolWindows();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TFactory FFactory;
    TfrmTool **FVariable = nullptr;
    QPointer<TfrmTool> FForm;
    TQNVisibleAction *FVisibleAction = nullptr;
};
