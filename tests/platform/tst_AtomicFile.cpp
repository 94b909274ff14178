#include "TestFiles.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;

using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

class tst_AtomicFile : public QObject {
    Q_OBJECT

private slots:
    void replacesContentAndKeepsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.txt");
        QVERIFY(WriteFileAtomic(path, "first").ok);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const WriteResult r = WriteFileAtomic(path, "second");
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(ReadFile(path), QByteArray("second"));
        const QFileInfo info(path);
        QVERIFY(info.permission(QFile::ExeOwner));
        QVERIFY(!info.permission(QFile::ReadGroup));
        QVERIFY(!info.permission(QFile::ReadOther));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
    }

    void writesThroughSymbolicLink()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("target.txt");
        const QString link = dir.filePath("link.txt");
        QVERIFY(WriteFileAtomic(target, "old").ok);
        QVERIFY(QFile::link(target, link));
        QVERIFY(WriteFileAtomic(link, "new").ok);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadFile(target), QByteArray("new"));
    }

    void failureLeavesOldFile()
    {
        QTemporaryDir dir;
        // Folder gone.
        WriteResult r = WriteFileAtomic(dir.filePath("missing/x.txt"), "data");
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains("x.txt"));
        // Target is a folder: the rename fails and nothing is left behind.
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QVERIFY(WriteFileAtomic(dir.filePath("sub/keep"), "keep").ok);
        r = WriteFileAtomic(dir.filePath("sub"), "data");
        QVERIFY(!r.ok);
        QCOMPARE(ReadFile(dir.filePath("sub/keep")), QByteArray("keep"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
};

QTEST_GUILESS_MAIN(tst_AtomicFile)
#include "tst_AtomicFile.moc"
