#pragma once

#include "documents/uEditAppIntfs.h"
#include "shell/PrintSettings.h"

#include <QDialog>

#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QTabWidget;
class QTextEdit;
class QToolBar;
class TDocumentOutput;
class TQNEditPrint;
class TPrintPreview;

// The print window: a preview of the prepared document, page and zoom
// navigation, and the settings panel (print mode, orientation, margins,
// options, header and footer) that edits the print engine directly. Whatever
// was set reaches print.cfg when the window closes or prints.
class TfrmPrinter : public QDialog {
    Q_OBJECT

public:
    TfrmPrinter(TDocumentOutput *output, IEditor *editor, QWidget *parent = nullptr);
    ~TfrmPrinter() override;

    bool ShowSettings() const;
    void SetShowSettings(bool show);

    TPrintPreview *Preview() const { return sePreview; }
    int PageCount() const;
    int CurrentPage() const;
    // The zoom items' tags: -2 page width, -3 whole page, or a percentage.
    void ChooseZoom(int tag);
    // The checked zoom item's tag (0: the "Zoom:" box).
    int CheckedZoom() const { return FZoomTag; }
    // The header (0) or footer (1) edit and its three boxes.
    void SelectHeaderFooter(int index);
    QTextEdit *Box(int alignment) const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    QWidget *buildSettings();
    QWidget *buildMainPage();
    QWidget *buildMarginsPage();
    QWidget *buildHeaderFooterPage();
    void RefreshPreview();
    void ApplyPrintMode();
    void reportPage();
    void updateCommands();
    void loadControls();
    void loadMargins();
    void commitMargins();
    void LoadHeaderFooter();
    void CommitHeaderFooter();
    void insertMacro(const QString &macro);
    void fontCommand(int which);
    void chooseColor(QPushButton *button, int *color);
    void setDefaults();
    void printNow();
    void printerSetup();
    Korvex::THeaderFooter &editedHeaderFooter();

    TDocumentOutput *FOutput;
    IEditor *FEditor;
    TQNEditPrint *FEngine;
    std::unique_ptr<QPrinter> FPrinter;
    bool FLoading = false;
    bool FShown = false;
    int FEdited = 0; // 0 header, 1 footer
    int FZoomTag = -3;
    QTextEdit *FCurrentBox = nullptr;

    QToolBar *tbPrint = nullptr;
    QAction *acPrint = nullptr, *acPrintSettings = nullptr, *acSetup = nullptr, *acPrintFirst = nullptr,
            *acPrintPrev = nullptr, *acPrintNext = nullptr, *acPrintLast = nullptr, *acPrintClose = nullptr;
    QSpinBox *miSEPage = nullptr;
    QMenu *mnZoom = nullptr;
    QActionGroup *FZoomGroup = nullptr;
    QSpinBox *miSECustomZoom = nullptr;
    TPrintPreview *sePreview = nullptr;
    QLabel *FPageLabel = nullptr, *FZoomLabel = nullptr;
    QWidget *pnSettings = nullptr;
    QTabWidget *FPages = nullptr;
    QRadioButton *rbOriginal = nullptr, *rbPages = nullptr, *rbWidth = nullptr;
    QSpinBox *spnMaxPages = nullptr;
    QRadioButton *rbPortrait = nullptr, *rbLandscape = nullptr;
    QComboBox *cbUnits = nullptr;
    QList<QLineEdit *> FMarginEdits;
    QCheckBox *chkMirrorMargins = nullptr, *chkLineNumbers = nullptr, *chkLineNumbersInMargin = nullptr,
              *chkHighlight = nullptr, *chkColors = nullptr, *chkWrap = nullptr;
    QList<QAction *> FHFCommands;
    QTabBar *tcHF = nullptr;
    QTextEdit *reLText = nullptr, *reCText = nullptr, *reRText = nullptr;
    QCheckBox *chkLine = nullptr, *chkFrame = nullptr, *chkFill = nullptr, *chkMirrorPosition = nullptr,
              *chkRoman = nullptr;
    QPushButton *cbnLine = nullptr, *cbnShadow = nullptr;
};
