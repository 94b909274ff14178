#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <QTreeView>

class TOutputTreeModel;
struct TOutputNodeData;

// The list of one output or search-result page: a tree view over the page's own
// line store. It also remembers where the lines came from (the folder a tool ran
// in and its output pattern), so a click later resolves them the same way.
class TQNVirtualOutputTree : public QTreeView {
    Q_OBJECT
public:
    explicit TQNVirtualOutputTree(QWidget *parent = nullptr);

    TOutputTreeModel *Lines() const { return FModel; }

    bool SearchOutput() const;
    void SetSearchOutput(bool on);
    // The selected line's background; invalid: the normal selection highlight.
    QColor ActiveLineColor() const { return FActiveLineColor; }
    void SetActiveLineColor(const QColor &color);

    QString Folder() const { return FFolder; }
    void SetFolder(const QString &folder) { FFolder = folder; }
    // Empty: the current file type's pattern.
    QString OutputPattern() const { return FOutputPattern; }
    void SetOutputPattern(const QString &pattern) { FOutputPattern = pattern; }
    bool HasOutputPattern() const { return FHasPattern; }
    void SetHasOutputPattern(bool has) { FHasPattern = has; }

    QModelIndex FocusedIndex() const;

signals:
    // Double-click on a line or Enter.
    void LineActivated();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void expandNewGroups(const QModelIndex &parent, int first, int last);

    TOutputTreeModel *FModel;
    QColor FActiveLineColor;
    QString FFolder;
    QString FOutputPattern;
    bool FHasPattern = false;
};

// Paints a line on one row: tabs expanded, "&" as it is, group lines bold, the
// match of a search line bold and inverse.
class TOutputLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TOutputLineDelegate(TQNVirtualOutputTree *tree);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TQNVirtualOutputTree *FTree;
};
