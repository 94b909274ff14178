#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

// Asks whether to replace one occurrence: Yes, No, All or Cancel (keys Y, N, A).
class TdlgConfReplace : public QDialog {
    Q_OBJECT
public:
    enum { ResultCancel = 0, ResultYes = 1, ResultNo = 2, ResultYesToAll = 3 };

    explicit TdlgConfReplace(QWidget *parent);

    // Sets the question for the search text as typed, then puts the dialog next
    // to the match: client is the document's area and x, lineTop, lineBottom
    // where the match is drawn, all in screen coordinates. The dialog stays on
    // the screen that holds the area.
    void PlaceNearMatch(const QString &searchText, const QRect &client, int x, int lineTop, int lineBottom);
    // Modal, or the answerer a test installed.
    int Ask();

    using TAnswerer = std::function<int(TdlgConfReplace &)>;
    static void SetAnswerer(TAnswerer answerer);

    QLabel *lblConf = nullptr;
    QPushButton *bnYes = nullptr;
    QPushButton *bnNo = nullptr;
    QPushButton *bnAll = nullptr;
    QPushButton *bnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
