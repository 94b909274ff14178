/*
 * Checks the startup helpers: turning command-line arguments into a start kind, an all-users flag
 * and file locations; taking file names from drop data; and storing the instance handle. Before
 * any test runs, the XDG config variables are pointed into a temporary folder. Test files are
 * created under "work" in that folder, and the process's current folder is set to the temporary
 * root. Because the parser is given "work" as its base, a name resolved against the current folder
 * would fail to match.
 */
#include "app/Startup.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace Korvex;

// Needed so that TStartKind can be a QTest data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(Korvex::TStartKind)

class tst_Startup : public QObject {
    Q_OBJECT
private:
    QTemporaryDir FDir;

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        // Set before any test runs, so config lookups go to the temporary folder rather than the
        // real one.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("config"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(FDir.filePath(QStringLiteral("etc"))));
        // The files live in "work", the starting process's folder; this process
        // stands elsewhere, so a name taken from the wrong folder shows.
        QDir().mkpath(FDir.filePath(QStringLiteral("work/sub")));
        // "c:5" is a real file whose name contains a colon, so the colon-splitting rows have an
        // existing name to respect; each file is created empty.
        for (const char *name : {"work/a.txt", "work/c:5", "work/sub/d.txt"}) {
            QFile f(FDir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The current folder deliberately differs from "work".
        QDir::setCurrent(FDir.path());
    }

    // Files as "name @line:column", with "<w>" for the working folder.
    void startCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<TStartKind>("kind");
        QTest::addColumn<bool>("allUsers");
        QTest::addColumn<QStringList>("files");
        const auto remove = TStartKind::skRemoveAssociations;
        const auto open = TStartKind::skOpenFile;
        const auto none = TStartKind::skNewDocument;
        QTest::newRow("nothing") << QStringList{} << none << false << QStringList{};
        // An empty argument is ignored, and the result is a new document.
        QTest::newRow("empty argument") << QStringList{""} << none << false << QStringList{};
        QTest::newRow("-a") << QStringList{"-a"} << remove << false << QStringList{};
        // "-al" also sets the all-users flag, and the following name is not taken as a file.
        QTest::newRow("-al") << QStringList{"-al", "a.txt"} << remove << true << QStringList{};
        // Only a lower-case "-a" in first place is an option; "-A", or "-a" in a later place, is a
        // file name.
        QTest::newRow("-A is a new file") << QStringList{"-A"} << open << false << QStringList{"<w>/-A @0:0"};
        QTest::newRow("-a later is a name") << QStringList{"a.txt", "-a"} << open << false
                                            << QStringList{"<w>/a.txt @0:0", "<w>/-a @0:0"};
        QTest::newRow("existing file") << QStringList{"a.txt"} << open << false << QStringList{"<w>/a.txt @0:0"};
        QTest::newRow("missing file is new") << QStringList{"b.txt"} << open << false
                                             << QStringList{"<w>/b.txt @0:0"};
        // Names are kept in argument order and cleaned, so "sub/../b.txt" becomes "<w>/b.txt".
        QTest::newRow("several, in order") << QStringList{"sub/d.txt", "a.txt", "sub/../b.txt"} << open << false
                                           << QStringList{"<w>/sub/d.txt @0:0", "<w>/a.txt @0:0", "<w>/b.txt @0:0"};
        QTest::newRow("absolute name") << QStringList{"/no/such/x.txt"} << open << false
                                       << QStringList{"/no/such/x.txt @0:0"};
        // A folder is not filtered out here.
        QTest::newRow("a folder") << QStringList{"sub"} << open << false << QStringList{"<w>/sub @0:0"};
        QTest::newRow("file:line") << QStringList{"a.txt:12"} << open << false << QStringList{"<w>/a.txt @12:0"};
        QTest::newRow("file:line:column") << QStringList{"sub/d.txt:3:7"} << open << false
                                          << QStringList{"<w>/sub/d.txt @3:7"};
        QTest::newRow("compiler's trailing colon") << QStringList{"a.txt:3:7:"} << open << false
                                                   << QStringList{"<w>/a.txt @3:7"};
        QTest::newRow("colon name exists as given") << QStringList{"c:5"} << open << false
                                                    << QStringList{"<w>/c:5 @0:0"};
        QTest::newRow("colon name with a line") << QStringList{"c:5:2"} << open << false
                                                << QStringList{"<w>/c:5 @2:0"};
        // Neither "x.txt" nor "x.txt:3" exists, so the whole text stays the name and no line is
        // taken.
        QTest::newRow("neither part exists") << QStringList{"x.txt:3"} << open << false
                                             << QStringList{"<w>/x.txt:3 @0:0"};
        QTest::newRow("not a number") << QStringList{"a.txt:x"} << open << false << QStringList{"<w>/a.txt:x @0:0"};
        QTest::newRow("+line applies to the next name") << QStringList{"+12", "a.txt", "b.txt"} << open << false
                                                        << QStringList{"<w>/a.txt @12:0", "<w>/b.txt @0:0"};
        QTest::newRow("+line before a new file") << QStringList{"+4", "b.txt"} << open << false
                                                 << QStringList{"<w>/b.txt @4:0"};
        // A "+12" with no name after it becomes a file name itself.
        QTest::newRow("+line last is a name") << QStringList{"a.txt", "+12"} << open << false
                                              << QStringList{"<w>/a.txt @0:0", "<w>/+12 @0:0"};
        QTest::newRow("+ without a number is a name") << QStringList{"+x", "a.txt"} << open << false
                                                      << QStringList{"<w>/+x @0:0", "<w>/a.txt @0:0"};
        // After "--", "+3" is an ordinary name.
        QTest::newRow("-- ends the options") << QStringList{"--", "+3", "a.txt"} << open << false
                                             << QStringList{"<w>/+3 @0:0", "<w>/a.txt @0:0"};
    }

    void startCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(TStartKind, kind);
        QFETCH(bool, allUsers);
        QFETCH(QStringList, files);
        const QString work = FDir.filePath(QStringLiteral("work"));
        // The base folder is passed in, so relative names resolve against "work" and not the
        // current folder.
        const TStartCommand command = ParseStartCommand(arguments, work);
        QCOMPARE(command.Kind, kind);
        QCOMPARE(command.AllUsers, allUsers);
        QStringList found;
        for (const TLocationRec &file : command.Files)
            found << QStringLiteral("%1 @%2:%3").arg(file.FileName).arg(file.Line).arg(file.Column);
        // Expands the "<w>" placeholder in the expected strings to the real work folder.
        files.replaceInStrings(QStringLiteral("<w>"), work);
        QCOMPARE(found, files);
    }

    // Three dropped files open in the order the drop lists them; other URLs are skipped.
    void droppedFiles()
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/z/3.txt")), QUrl(QStringLiteral("https://x.org/a")),
                      QUrl::fromLocalFile(QStringLiteral("/a/1 2.txt")),
                      QUrl::fromLocalFile(QStringLiteral("/m/2.txt"))});
        // The https URL is skipped, the drop's order is kept, and the space in "1 2.txt" comes
        // back as a plain space.
        QCOMPARE(DroppedFileNames(&data),
                 (QStringList{QStringLiteral("/z/3.txt"), QStringLiteral("/a/1 2.txt"), QStringLiteral("/m/2.txt")}));
        // Null drop data gives an empty list.
        QVERIFY(DroppedFileNames(nullptr).isEmpty());
    }

    void instanceHandle()
    {
        WriteInstanceHandle(4242);
        // The stored value reads back as an unsigned number, hence 4242u.
        QCOMPARE(ReadInstanceHandle(), 4242u);
        WriteInstanceHandle(77); // every start overwrites it
        QCOMPARE(ReadInstanceHandle(), 77u);
    }
};

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_Startup.moc"
