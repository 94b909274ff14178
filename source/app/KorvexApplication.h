#pragma once

#include <QApplication>

// The application object: every exception that reaches the event loop is written
// to the error log and dropped, so a failing command never takes the program down
// and the user never sees a report.
class TKorvexApplication : public QApplication {
public:
    TKorvexApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
