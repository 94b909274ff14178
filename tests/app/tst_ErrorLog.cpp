#include "app/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace Korvex;

class tst_ErrorLog : public QObject {
    Q_OBJECT
private:
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void headerAndEntries()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("error.log"));
        const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
        QVERIFY(LogException(log, QStringLiteral("1.2.3"), QStringLiteral("Access violation"),
                             QStringLiteral("TfrmMain"), when));
        QVERIFY(LogException(log, QStringLiteral("1.2.3"), QStringLiteral("100% %1 done"),
                             QStringLiteral("QAction"), when));
        const QLocale l = QLocale::system();
        const QByteArray stamp = (l.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                                  + l.toString(when.time(), QLocale::LongFormat)).toLocal8Bit();
        const QByteArray expected = "Korvex v1.2.3 Error Log File\r\n\r\n"
                                    "-> " + stamp + ": Message: Access violation; Object: TfrmMain\r\n"
                                    "-> " + stamp + ": Message: 100% %1 done; Object: QAction\r\n";
        QCOMPARE(Read(log), expected);
    }

    void missingVersion()
    {
        QCOMPARE(ErrorLogHeader(QString()), QByteArray("Korvex vn/a Error Log File\r\n\r\n"));
    }

    // An existing log without our header is appended to, not rewritten.
    void appendsToExistingLog()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("error.log"));
        QFile f(log);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("older\r\n");
        f.close();
        QVERIFY(LogException(log, QStringLiteral("1"), QStringLiteral("m"), QStringLiteral("C")));
        const QByteArray content = Read(log);
        QVERIFY2(content.startsWith("older\r\n-> "), content.constData());
        QVERIFY(content.endsWith(": Message: m; Object: C\r\n"));
    }

    void logLocation()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("prog"));
        const QString data = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(program);
        QCOMPARE(ErrorLogPath(program, data + QLatin1Char('/')), program + QStringLiteral("/error.log"));
        if (::geteuid() == 0)
            QSKIP("root writes everywhere");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
        QCOMPARE(ErrorLogPath(program, data), data + QStringLiteral("/error.log"));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(tst_ErrorLog)
#include "tst_ErrorLog.moc"
