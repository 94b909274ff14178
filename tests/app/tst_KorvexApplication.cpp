/*
 * Checks that an exception thrown from an event handler or a timer slot is written to the error
 * log set by SetErrorLog, while the event loop keeps running. main creates TKorvexApplication
 * before running the test, since that object's event delivery is what is tested.
 */
#include "app/ErrorLog.h"
#include "app/KorvexApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

class TThrowingObject : public QObject {
    Q_OBJECT
public:
    bool event(QEvent *e) override
    {
        // Only User events throw; any other event goes to QObject as usual.
        if (e->type() == QEvent::User)
            throw std::runtime_error("List index out of bounds (5)");
        return QObject::event(e);
    }
};

} // namespace

// Exceptions that reach the event loop go to the error log and the loop goes on.
class tst_KorvexApplication : public QObject {
    Q_OBJECT
private slots:
    void exceptionsAreLoggedNotFatal()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("error.log"));
        Korvex::SetErrorLog(log, QStringLiteral("9.8"));

        TThrowingObject thrower;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QTimer::singleShot(0, &thrower, [] { throw std::logic_error("bad command"); });
        bool later = false;
        // This later timer firing proves the loop went on after both exceptions; QTRY_VERIFY keeps
        // the loop running while it waits.
        QTimer::singleShot(5, &thrower, [&later] { later = true; });
        QTRY_VERIFY(later);

        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Splitting on LF gives the four CR LF lines plus an empty piece after the last one.
        QCOMPARE(lines.size(), 5); // header, empty line, two entries, nothing after the last CR LF
        QCOMPARE(lines[0], QByteArray("Korvex v9.8 Error Log File\r"));
        QCOMPARE(lines[1], QByteArray("\r"));
        // The entry names the receiver's class as the object.
        QVERIFY2(lines[2].startsWith("-> ")
                     && lines[2].endsWith(": Message: List index out of bounds (5); Object: TThrowingObject\r"),
                 lines[2].constData());
        QVERIFY2(lines[3].contains(": Message: bad command; Object: "), lines[3].constData());
        // Turns logging off, so nothing later writes to the temporary folder that is about to be
        // removed.
        Korvex::SetErrorLog(QString(), QString());
    }
};

int main(int argc, char *argv[])
{
    // The application must exist before the test runs, so QTEST_MAIN is not used here.
    TKorvexApplication app(argc, argv);
    tst_KorvexApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KorvexApplication.moc"
