#pragma once

#include <QWidget>

// Base of the tool windows that live in the dockable panels. Showing the window,
// and every change of the colour theme, applies the theme's tool settings.
class TfrmTool : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTool(QWidget *parent = nullptr);

    virtual void ApplyTheme() {}

protected:
    void showEvent(QShowEvent *event) override;
};
