#pragma once

#include "services/CodeTemplates.h"

#include <QFrame>

#include <functional>

class QLabel;
class QTreeWidget;

// The pop-up list of a template library that Ctrl+J opens when no template has
// the name left of the caret: the library's title, then one row per template
// with its description and, in bold, its name. Enter or a double click chooses,
// Escape or a click elsewhere closes it.
class TTemplatePopup : public QFrame {
    Q_OBJECT

public:
    explicit TTemplatePopup(QWidget *parent = nullptr);

    // Fills the list and selects the first template whose name starts with
    // prefix (ignoring case), else the first one.
    void SetTemplates(const QString &title, const Korvex::TCodeTemplates &templates, const QString &prefix);
    // Shows the list with its top left corner at a global point, kept on the screen.
    void ShowAt(const QPoint &globalPos);
    QString CurrentName() const;

    std::function<void(const QString &name)> OnChoose;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose();

    QLabel *FTitle = nullptr;
    QTreeWidget *FList = nullptr;
};
