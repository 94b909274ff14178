/*
 * Tests the error log: LogException writes a header when it creates a file and then appends one CR
 * LF-ended line per entry. ErrorLogHeader fills in a missing version, and ErrorLogPath picks the
 * program folder when it is writable and the data folder when it is not.
 */
#include "TestFiles.h"
#include "app/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>


using namespace Korvex;
using KorvexTest::ReadFile;

class tst_ErrorLog : public QObject {
    Q_OBJECT
private slots:
    void headerAndEntries()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("error.log"));
        // A fixed time makes the stamp known in advance.
        const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
        QVERIFY(LogException(log, QStringLiteral("1.2.3"), QStringLiteral("Access violation"),
                             QStringLiteral("TfrmMain"), when));
        // The message's % and %1 must be written as they are, not used as format markers.
        QVERIFY(LogException(log, QStringLiteral("1.2.3"), QStringLiteral("100% %1 done"),
                             QStringLiteral("QAction"), when));
        // The stamp is built the same way the log builds it, from the system locale's short date
        // and long time, so the expected bytes hold under any locale.
        const QLocale l = QLocale::system();
        const QByteArray stamp = (l.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                                  + l.toString(when.time(), QLocale::LongFormat)).toLocal8Bit();
        const QByteArray expected = "Korvex v1.2.3 Error Log File\r\n\r\n"
                                    "-> " + stamp + ": Message: Access violation; Object: TfrmMain\r\n"
                                    "-> " + stamp + ": Message: 100% %1 done; Object: QAction\r\n";
        QCOMPARE(ReadFile(log), expected);
    }

    void missingVersion()
    {
        // An empty version is written as "n/a".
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
        // With no time given, the entry gets the current time, so only its start and end are
        // checked.
        QVERIFY(LogException(log, QStringLiteral("1"), QStringLiteral("m"), QStringLiteral("C")));
        const QByteArray content = ReadFile(log);
        // No header is inserted ahead of the existing text: the first entry follows the old line
        // directly.
        QVERIFY2(content.startsWith("older\r\n-> "), content.constData());
        QVERIFY(content.endsWith(": Message: m; Object: C\r\n"));
    }

    void logLocation()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("prog"));
        const QString data = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(program);
        // The program folder is writable, so the log goes there, whatever the data path is.
        QCOMPARE(ErrorLogPath(program, data + QLatin1Char('/')), program + QStringLiteral("/error.log"));
        // A program folder nobody may write to (root gives its rights up for the check).
        const auto readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                              | QFile::ReadOther | QFile::ExeOther;
        // The parent stays writable for its owner, so the temporary folder can still be removed at
        // the end.
        QFile::setPermissions(dir.path(), readable | QFile::WriteOwner);
        QFile::setPermissions(program, readable);
        {
            KorvexTest::TWithoutRootRights unprivileged;
            // The check fails if permissions still have no effect, as they would with root rights.
            QVERIFY(unprivileged.PermissionsApply());
            // With the program folder read-only, the log moves to the data folder, joined with a
            // single slash.
            QCOMPARE(ErrorLogPath(program, data), data + QStringLiteral("/error.log"));
        }
        // Restores write access so QTemporaryDir can delete the folder.
        QFile::setPermissions(program, readable | QFile::WriteOwner);
    }
};

QTEST_GUILESS_MAIN(tst_ErrorLog)
#include "tst_ErrorLog.moc"
