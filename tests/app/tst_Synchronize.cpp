#include "app/Synchronize.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Korvex;

class tst_Synchronize : public QObject {
    Q_OBJECT
private slots:
    // The notifier reloads too; a Notify raised by the reload itself does not start
    // another round (two instances would otherwise wake each other for ever).
    void notifyReloadsOnceWithoutEcho()
    {
        QTemporaryDir dir;
        TSynchronize sync(dir.path());
        QVERIFY(sync.IsListening());
        int reloads = 0, saves = 0;
        sync.SaveFavoriteFoldersForSync = [&] { ++saves; };
        sync.ReloadLists = [&] {
            ++reloads;
            sync.Notify(); // re-reading the favourite folders signals again
        };
        sync.Notify();
        QCOMPARE(saves, 1);
        QTRY_COMPARE(reloads, 1);
        QTest::qWait(200); // an echo would arrive here; nothing else can show its absence
        QCOMPARE(reloads, 1);
        QCOMPARE(saves, 1);
    }

    // A socket left behind by a dead instance is cleared and does not stop the others.
    void staleSocketIsRemoved()
    {
        QTemporaryDir dir;
        const QString stale = dir.filePath(QStringLiteral("sync-999999.sock"));
        // A bound socket nobody listens on any more, as a crash leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(stale);
        QVERIFY(size_t(path.size()) < sizeof addr.sun_path);
        std::memcpy(addr.sun_path, path.constData(), path.size());
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ::close(fd);
        QVERIFY(QFile::exists(stale));
        TSynchronize sync(dir.path());
        int reloads = 0;
        sync.ReloadLists = [&] { ++reloads; };
        sync.Notify();
        QTRY_COMPARE(reloads, 1);
        QVERIFY(!QFile::exists(stale));
    }
};

QTEST_GUILESS_MAIN(tst_Synchronize)
#include "tst_Synchronize.moc"
