#pragma once

#include <QAbstractScrollArea>
#include <QColor>

#include <cstdint>
#include <vector>

class TOutputTreeModel;
struct TOutputNodeData;

// The list of one output or search-result page. It paints only the rows in
// sight, straight from the page's line store, all rows one height, so ten
// million lines cost it nothing per line: a group line with its children
// (expanded, or collapsed by the user), one selected and focused line, the
// keys and clicks of a tree. It also remembers where the lines came from (the
// folder a tool ran in and its output pattern), so a click later resolves them
// the same way.
class TQNVirtualOutputTree : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr std::uint32_t NoLine = 0xFFFFFFFFu;

    explicit TQNVirtualOutputTree(QWidget *parent = nullptr);

    TOutputTreeModel *Lines() const { return FModel; }

    bool SearchOutput() const;
    void SetSearchOutput(bool on);
    // The selected line's background; invalid: the normal selection highlight.
    QColor ActiveLineColor() const { return FActiveLineColor; }
    void SetActiveLineColor(const QColor &color);
    // How far each level is indented (the first level leaves room for the group buttons).
    int indentation() const { return FIndent; }
    void setIndentation(int pixels);

    QString Folder() const { return FFolder; }
    void SetFolder(const QString &folder) { FFolder = folder; }
    // Empty: the current file type's pattern.
    QString OutputPattern() const { return FOutputPattern; }
    void SetOutputPattern(const QString &pattern) { FOutputPattern = pattern; }
    bool HasOutputPattern() const { return FHasPattern; }
    void SetHasOutputPattern(bool has) { FHasPattern = has; }

    // The selected (focused) line, NoLine for none.
    std::uint32_t FocusedLine() const { return FFocused; }
    // Selects a line (its group is expanded when collapsed) and scrolls it into view.
    void SetFocusedLine(std::uint32_t line);
    void ScrollToLine(std::uint32_t line);

    bool IsExpanded(std::uint32_t groupLine) const;
    void SetExpanded(std::uint32_t groupLine, bool expanded);

    // Rows on screen order: what is shown, with the children of collapsed groups left out.
    std::uint32_t RowCount() const;
    std::uint32_t LineAtRow(std::uint32_t row) const;
    // NoLine when the line sits in a collapsed group.
    std::uint32_t RowOfLine(std::uint32_t line) const;
    // The line under a point of the viewport, NoLine below the last one.
    std::uint32_t LineAt(const QPoint &pos) const;
    int RowHeight() const { return FRowHeight; }
    // The focused line's display text, for assistive technology.
    QString FocusedText() const;

signals:
    // Double-click on a line or Enter.
    void LineActivated();
    void FocusedLineChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void linesAdded();
    void linesReset();
    void lineChanged(std::uint32_t line);
    void updateRowHeight();
    void updateScrollBars();
    void rebuildRows();
    int levelOf(std::uint32_t line) const;
    QRect buttonRect(int row, std::uint32_t line) const;
    void moveFocus(std::int64_t rows);
    void paintLine(QPainter &painter, std::uint32_t line, const QRect &rect, bool selected);
    void showHint(const QPoint &pos, const QPoint &globalPos);

    TOutputTreeModel *FModel;
    QColor FActiveLineColor;
    QString FFolder;
    QString FOutputPattern;
    bool FHasPattern = false;
    int FIndent = 10;
    int FRowHeight = 16;
    // The widest row painted so far: the horizontal scroll range grows with it.
    int FWidest = 0;
    std::uint32_t FFocused = NoLine;
    // Collapsed group lines in order, the children hidden before each, and the
    // row each stands on.
    std::vector<std::uint32_t> FCollapsed;
    std::vector<std::uint32_t> FHiddenBefore;
    std::vector<std::uint32_t> FCollapsedRow;
    std::uint32_t FHidden = 0;
};
