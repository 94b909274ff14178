#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Korvex {
class TAppXmlStorage;
}

// The grid of the character table: 16 x 16 codes with a header row and column
// of hexadecimal digits. The cell under the mouse is the chosen one; a click
// asks for its character.
class TCharGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int CellSize = 20;

    explicit TCharGrid(QWidget *parent = nullptr);
    void SetCodepage(int codepage);
    int Codepage() const { return FCodepage; }
    void SetCode(int code);
    int Code() const { return FCode; }
    // The code of a point of the grid; -1 on the header cells or outside.
    int CodeAt(const QPoint &pos) const;
    QRect CellRect(int code) const;
    QSize sizeHint() const override;

signals:
    void codeChosen(int code);
    void codeClicked(int code);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int FCodepage = 1252;
    int FCode = 0;
};

// The character table window: one at a time, on top of the other windows. A
// click puts the chosen character into the active document, or with "Copy to
// clipboard" adds it to the line of collected characters and copies that line.
class TfrmCharTable : public QWidget {
    Q_OBJECT

public:
    using TInsert = std::function<void(const QString &text)>;

    // Shows the window (made on the first call) with the characters of a code
    // page in a font; insert puts text into the active document. The window
    // keeps its position in placement (under "frmCharTable") across uses and starts.
    static TfrmCharTable *Show(QWidget *owner, const QString &fontFamily, int codepage, const TInsert &insert,
                               Korvex::TAppXmlStorage *placement = nullptr);
    static TfrmCharTable *Instance() { return FInstance; }

    TCharGrid *sgTable = nullptr;
    QLabel *pnZoomChar = nullptr;
    QLineEdit *edLine = nullptr;
    QCheckBox *chkInBuf = nullptr;
    QPushButton *bnClose = nullptr;

    void ChooseCode(int code);
    void InsertCode(int code);

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    explicit TfrmCharTable(QWidget *owner);
    void setFontFamily(const QString &family);
    void restorePlacement();
    void storePlacement();

    TInsert FInsert;
    Korvex::TAppXmlStorage *FPlacement = nullptr;
    // Set once the stored position is applied: the first show's own move is not the user's.
    bool FPlaced = false;
    static inline QPointer<TfrmCharTable> FInstance;
};
