#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPainter>
#include <QPointer>

class QPrinter;
class QProgressDialog;
class QWidget;
class TQNEditPrint;

// One run of the print engine onto a printer (or PDF file): the pages are laid
// out and drawn a few at a time between events, with a progress box whose
// Cancel ends the run, so the window never stalls on a long document.
class TPrintJob : public QObject {
    Q_OBJECT

public:
    TPrintJob(TQNEditPrint *engine, QPrinter *printer, QObject *parent = nullptr);
    ~TPrintJob() override;

    // Pages to print, from 1; 0 for "to the end".
    int FromPage = 1;
    int ToPage = 0;
    // Work done per event, in milliseconds.
    int SliceMs = 25;

    // Starts; a progress box is shown over progressParent when there is one.
    void Start(QWidget *progressParent);
    void Cancel();
    bool IsRunning() const { return FRunning; }
    int PagesPrinted() const { return FPrinted; }

signals:
    void Finished(bool completed);

private:
    void step();
    void finish(bool completed);

    TQNEditPrint *FEngine;
    QPrinter *FPrinter;
    QPainter FPainter;
    QPointer<QProgressDialog> FProgress;
    bool FRunning = false;
    bool FLaidOut = false;
    int FPage = 0;
    int FPrinted = 0;
};
