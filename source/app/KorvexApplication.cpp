/*
 * Every event delivery runs inside a try block. A standard exception is logged with its message
 * and any other as an unknown one, each with the receiver's class name or "nil", and notify then
 * reports the event as not handled.
 */
#include "app/KorvexApplication.h"

#include "app/ErrorLog.h"

#include <exception>

TKorvexApplication::TKorvexApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TKorvexApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        Korvex::LogException(QString::fromLocal8Bit(e.what()),
                             QString::fromLatin1(receiver ? receiver->metaObject()->className() : "nil"));
    } catch (...) {
        Korvex::LogException(QStringLiteral("Unknown exception"),
                             QString::fromLatin1(receiver ? receiver->metaObject()->className() : "nil"));
    }
    return false;
}
