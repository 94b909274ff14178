#pragma once

#include "documents/DocumentOutput.h"
#include "shell/ExportLook.h"
#include "shell/PrintJob.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;
class TEditorControl;
class TQNEditPrint;
class TQNHighlighter;
class TQNSaveTextFileDialog;
class TQNTextFileDialog;

// Printing and export of documents: the print dialog and print jobs, the print
// window, the export save dialog and the clipboard copies.
class TDocumentOutput : public QObject, public IDocumentOutput {
    Q_OBJECT

public:
    explicit TDocumentOutput(QObject *parent = nullptr);
    ~TDocumentOutput() override;

    void Print(IEditor *editor, TPrintKind kind) override;
    void ExportDocument(IEditor *editor, TExportFormat format, bool toClipboard) override;
    bool HasPrinter() const override;

    // PreparePrint: the engine takes the document, print.cfg and the fitting.
    void PreparePrint(IEditor *editor);
    // The print dialog over the prepared document, then a print job; the
    // window stays usable while it runs. False when the dialog was cancelled.
    bool PrintPrepared(IEditor *editor, QWidget *parent);
    TPrintJob *RunningJob() const { return FJob; }

    // The window the dialogs belong to.
    std::function<QWidget *()> DialogParent;
    // The command module's favourite folders, before and after a file dialog.
    std::function<void(TQNTextFileDialog *)> PrepareDialogFavorites;
    std::function<void(TQNTextFileDialog *)> StoreDialogFavorites;
    // Runs a modal dialog (tests answer them); by default the dialog's own exec.
    std::function<bool(QPrintDialog &)> RunPrintDialog;
    std::function<bool(TQNSaveTextFileDialog &)> RunSaveDialog;
    // Runs the print window (tests look at it and close it).
    std::function<void(QWidget &)> RunPrintWindow;

    // The look the exporters write: the document's font and colours and its
    // highlighter's attributes.
    static Korvex::TExportLook ExportLook(const TEditorControl *control, const TQNHighlighter *highlighter);

signals:
    // A print job ended (completed: every page went out).
    void PrintFinished(bool completed);

private:
    void exportToClipboard(TEditorControl *control, const Korvex::TExportLook &look, bool html, qsizetype start,
                           qsizetype end);
    void exportToFile(IEditor *editor, TEditorControl *control, const Korvex::TExportLook &look, bool html,
                      qsizetype start, qsizetype end);
    QWidget *dialogParent() const;

    QPointer<TPrintJob> FJob;
};
