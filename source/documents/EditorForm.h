#pragma once

#include <QWidget>

class QMenu;
class QMdiSubWindow;
class QStackedLayout;
class QWebEngineView;
class TEditor;
class TEditorControl;

// The window of one document inside the main window's document area: the text
// editor control SE and, while the HTML preview is shown, the viewer WB.
class TfrmEditor : public QWidget {
    Q_OBJECT

public:
    explicit TfrmEditor(QWidget *parent = nullptr);
    ~TfrmEditor() override;

    TEditorControl *SE = nullptr;
    // Created on the first preview: a web engine per document would cost memory for nothing.
    QWebEngineView *WB = nullptr;
    QMenu *popEditor = nullptr;
    TEditor *Editor = nullptr;

    QWebEngineView *Browser();
    void ShowBrowser(bool show);
    // The sub-window of the document area that frames this window.
    QMdiSubWindow *SubWindow() const;
    // Frames this window in a sub-window of the document area, whose activation
    // becomes the document's activation.
    void AttachSubWindow(QMdiSubWindow *sub);
    // Closing without the close query: the tab bar's close button asks first.
    void CloseWithoutQuery();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPopup();
    void showPopup(const QPoint &globalPos);

    QStackedLayout *FStack = nullptr;
    bool FSkipQuery = false;
    bool FClosed = false;
};
