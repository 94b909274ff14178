#include "app/Startup.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace Korvex;

Q_DECLARE_METATYPE(Korvex::TStartKind)

class tst_Startup : public QObject {
    Q_OBJECT
private:
    QTemporaryDir FDir;

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        QFile f(FDir.filePath(QStringLiteral("a.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QDir::setCurrent(FDir.path());
    }

    void startCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<TStartKind>("kind");
        QTest::addColumn<bool>("allUsers");
        QTest::addColumn<QString>("fileName");
        const auto remove = TStartKind::skRemoveAssociations;
        const auto open = TStartKind::skOpenFile;
        const auto none = TStartKind::skNewDocument;
        QTest::newRow("nothing") << QStringList{} << none << false << QString();
        QTest::newRow("-a") << QStringList{"-a"} << remove << false << QString();
        QTest::newRow("-al") << QStringList{"-al", "a.txt"} << remove << true << QString();
        QTest::newRow("-A is a name, not existing") << QStringList{"-A"} << none << false << QString();
        QTest::newRow("-a later is ignored") << QStringList{"a.txt", "-a"} << open << false << "a.txt";
        QTest::newRow("existing file") << QStringList{"a.txt"} << open << false << "a.txt";
        QTest::newRow("missing file") << QStringList{"b.txt"} << none << false << QString();
        QTest::newRow("a folder") << QStringList{"."} << none << false << QString();
        QTest::newRow("empty argument") << QStringList{""} << none << false << QString();
    }

    void startCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(TStartKind, kind);
        QFETCH(bool, allUsers);
        QFETCH(QString, fileName);
        const TStartCommand command = ParseStartCommand(arguments);
        QCOMPARE(command.Kind, kind);
        QCOMPARE(command.AllUsers, allUsers);
        QCOMPARE(command.FileName, fileName);
    }

    // Three dropped files open in the order the drop lists them; other URLs are skipped.
    void droppedFiles()
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/z/3.txt")), QUrl(QStringLiteral("https://x.org/a")),
                      QUrl::fromLocalFile(QStringLiteral("/a/1 2.txt")),
                      QUrl::fromLocalFile(QStringLiteral("/m/2.txt"))});
        QCOMPARE(DroppedFileNames(&data),
                 (QStringList{QStringLiteral("/z/3.txt"), QStringLiteral("/a/1 2.txt"), QStringLiteral("/m/2.txt")}));
        QVERIFY(DroppedFileNames(nullptr).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_Startup.moc"
