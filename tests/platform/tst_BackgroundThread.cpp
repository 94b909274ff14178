#include "platform/BackgroundThread.h"

#include <QTest>

#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int threadNice()
{
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

} // namespace

class tst_BackgroundThread : public QObject {
    Q_OBJECT
private slots:
    // The worker yields, the window's thread keeps its place, and threads the
    // worker starts inherit its lower priority.
    void lowersOnlyTheCallingThread()
    {
        const int window = threadNice();
        int worker = 0, child = 0;
        std::thread t([&] {
            Korvex::LowerCurrentThreadPriority();
            worker = threadNice();
            std::thread c([&] { child = threadNice(); });
            c.join();
        });
        t.join();
        QCOMPARE(threadNice(), window);
        QCOMPARE(worker, std::min(window + 10, 19));
        QCOMPARE(child, worker);
    }
};

QTEST_GUILESS_MAIN(tst_BackgroundThread)
#include "tst_BackgroundThread.moc"
