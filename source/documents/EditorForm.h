#pragma once

#include "marks/Marks.h"
#include "services/QNAutoComplete.h"

#include <QWidget>

class QMenu;
class QMdiSubWindow;
class QStackedLayout;
class QUrl;
class TEditor;
class TEditorControl;
namespace Korvex {
class TFileWatch;
}

// The window of one document inside the main window's document area: the text
// editor control SE and, while the HTML preview is shown, the viewer WB.
class TfrmEditor : public QWidget {
    Q_OBJECT

public:
    explicit TfrmEditor(QWidget *parent = nullptr);
    ~TfrmEditor() override;

    TEditorControl *SE = nullptr;
    // The HTML viewer, created on the first preview: a web engine per document would
    // cost memory for nothing.
    QWidget *WB = nullptr;
    QMenu *popEditor = nullptr;
    // The code templates of the document's file type (Ctrl+J).
    Korvex::TQNAutoComplete AC;
    TEditor *Editor = nullptr;
    // Watches the document's file for other programs' changes; none while
    // watching is switched off.
    Korvex::TFileWatch *FileWatch = nullptr;
    // The document's typed marks; they live as long as the window.
    TMarks Marks;

    // The viewer, made on the first call; nullptr when the preview cannot be loaded,
    // with a message for the user in `error`.
    QWidget *Browser(QString *error = nullptr);
    void ShowBrowser(bool show);
    // The viewer's navigation; nothing while there is no viewer.
    void BrowserLoad(const QUrl &url);
    void BrowserBack();
    void BrowserForward();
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
