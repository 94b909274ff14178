// A second instance for the list-sharing test: it shares the data folder and the
// instance runtime folder with the test, waits until its lists hold the entry
// the test records, then records an entry of its own and ends.
// Arguments: data folder, runtime folder, entry to wait for, entry to record.

#include "app/Synchronize.h"
#include "marks/HistoryLists.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    THistoryLists lists;
    lists.SetFolder(args[1]);
    Korvex::TSynchronize sync(args[2]);
    lists.OnNotify = [&] { sync.Notify(); };
    sync.ReloadLists = [&] {
        lists.LoadAll();
        if (!lists.Find(THistoryLists::hlHistory, args[3]))
            return;
        THistoryMarkItem item;
        item.Filename = args[4];
        item.Line = 42;
        // Outside the reload: a Notify raised inside it is not passed on.
        QTimer::singleShot(0, &app, [&, item] {
            lists.Record(THistoryLists::hlFavorites, item);
            lists.WaitForWrites();
            app.quit();
        });
    };
    lists.LoadAll();
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(20000, &app, [&] { app.exit(1); });
    return app.exec();
}
