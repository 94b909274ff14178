#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QWidget;

// The commands of an output page's pop-up menu (View Source, Edit Source, Copy Line,
// Copy All, Save, Clear, Close, Close All) with their shortcuts.
QList<QAction *> CreateOutputActions(QWidget *owner);
void RetranslateOutputActions(const QList<QAction *> &actions);

// Gives a page's keys to its commands. The main window's commands share some of
// them (Ctrl+C, Ctrl+A, Ctrl+S), so the list claims the key before the window's
// shortcut sees it, and only while the list has the focus.
class TOutputKeys : public QObject {
    Q_OBJECT
public:
    TOutputKeys(QObject *parent, QList<QAction *> actions, std::function<void()> update);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *actionFor(QEvent *event) const;

    QList<QAction *> FActions;
    std::function<void()> FUpdate;
};
