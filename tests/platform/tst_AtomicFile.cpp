/*
 * Checks WriteFileAtomic and WriteDocumentFile on real files in a temporary folder. A replaced
 * file must keep its permission bits, a write through a symbolic link must reach the link's
 * target, and a failed write must leave the old contents with no stray files beside them. The
 * data-driven case sets up two situations where renaming a new file over the old one cannot serve:
 * a second hard link, or a folder the unprivileged user cannot write. It then checks the in-place
 * write and its safety copy in the backups folder. Failures are forced either by putting the
 * copy's folder under a plain file or by a file-size limit.
 */
#include "TestFiles.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Korvex;

using KorvexTest::ReadFile;
using KorvexTest::WriteFile;

class tst_AtomicFile : public QObject {
    Q_OBJECT

private slots:
    // Mode 0700 is set between the two writes and must survive the second one, with no group or
    // other bits gained.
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
        // Hidden is included so that a dot-named temporary file left next to a.txt would show up
        // in the list.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
    }

    // The link must still be a link afterwards and the target must hold the new text, so the write
    // follows the link rather than replacing it with a regular file.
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
        // The error text names the file that could not be written.
        QVERIFY(r.error.contains("x.txt"));
        // Target is a folder: the rename fails and nothing is left behind.
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QVERIFY(WriteFileAtomic(dir.filePath("sub/keep"), "keep").ok);
        r = WriteFileAtomic(dir.filePath("sub"), "data");
        QVERIFY(!r.ok);
        QCOMPARE(ReadFile(dir.filePath("sub/keep")), QByteArray("keep"));
        // The top level holds only the folder sub, so an empty file list means the failed write
        // left no temporary file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    // Where a rename cannot serve, the file is written in place behind a flushed
    // safety copy; a failure before the write leaves the file, one during it the copy.
    void documentWrittenInPlace_data()
    {
        // reason picks why a rename is unusable. failure is empty for success, copy when the
        // safety copy cannot be made, and write when the in-place write fails after the copy
        // exists.
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("failure");
        QTest::newRow("hard link") << "link" << "";
        QTest::newRow("read-only folder") << "folder" << "";
        QTest::newRow("hard link, no room for the copy") << "link" << "copy";
        QTest::newRow("read-only folder, no room for the copy") << "folder" << "copy";
        QTest::newRow("hard link, the write fails") << "link" << "write";
    }
    void documentWrittenInPlace()
    {
        QFETCH(QString, reason);
        QFETCH(QString, failure);
        // Read and enter rights for everyone but no write bit; the write bits each path needs are
        // added below.
        constexpr QFile::Permissions readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QTemporaryDir dir;
        const QString file = dir.filePath("docs/f.txt");
        const QString other = dir.filePath("docs/other name.txt");
        WriteFile(file, "old contents");
        // The copy's folder is made when missing, and cannot be under a file.
        WriteFile(dir.filePath("blocker"), "");
        // With failure set to copy, backups lies under the plain file blocker, so its folder
        // cannot be created and the copy step fails.
        const QString backups = dir.filePath(failure == "copy" ? "blocker/backups" : "data/backups");
        if (reason == "link")
            QCOMPARE(::link(qPrintable(file), qPrintable(other)), 0);
        std::optional<KorvexTest::TWithoutRootRights> unprivileged;
        if (reason == "folder") {
            // Others may enter and read, the file is writable for all, its folder for nobody.
            QVERIFY(QDir().mkpath(dir.filePath("data")));
            QFile::setPermissions(dir.path(), readable | QFile::WriteOwner);
            QFile::setPermissions(dir.filePath("data"), readable | QFile::WriteOwner | QFile::WriteGroup
                                                            | QFile::WriteOther);
            QFile::setPermissions(dir.filePath("docs"), readable);
            QFile::setPermissions(file, readable | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
            // Root rights are dropped so the permission bits take effect; the check stops the row
            // if they do not.
            unprivileged.emplace();
            QVERIFY(unprivileged->PermissionsApply());
        }
        rlimit oldLimit{};
        if (failure == "write") {
            // A file-size limit lets the small copy through and stops the larger write.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &oldLimit);
            rlimit small = oldLimit;
            // 1000 bytes: the 12-byte copy of "old contents" fits, the 4000-byte new text does
            // not.
            small.rlim_cur = 1000;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        const QByteArray text(4000, 'n');
        const WriteResult r = WriteDocumentFile(file, text, backups);
        if (failure == "write")
            setrlimit(RLIMIT_FSIZE, &oldLimit);
        unprivileged.reset();
        // docs gets its owner write bit back so the temporary folder can be removed at the end.
        QFile::setPermissions(dir.filePath("docs"), readable | QFile::WriteOwner);

        const QStringList copies = QDir(backups).entryList(QDir::Files | QDir::Hidden);
        // No row may leave an extra file in docs; the hard-link rows keep both names.
        QCOMPARE(QDir(dir.filePath("docs")).entryList(QDir::Files | QDir::Hidden),
                 reason == "link" ? QStringList({"f.txt", "other name.txt"}) : QStringList{"f.txt"});
        if (failure.isEmpty()) {
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(ReadFile(file), text);
            if (reason == "link") {
                QCOMPARE(ReadFile(other), text);
                struct stat st {};
                QCOMPARE(::stat(qPrintable(file), &st), 0);
                // A link count of 2 shows the shared inode itself was rewritten, not replaced.
                QCOMPARE(st.st_nlink, nlink_t(2));
            }
            QCOMPARE(copies, QStringList{}); // the copy went once the file was written
        } else if (failure == "copy") {
            QVERIFY(!r.ok);
            // When the copy cannot be made, the error quotes the file's path and the file keeps
            // its old text.
            QVERIFY2(r.error.contains("\"" + file + "\""), qPrintable(r.error));
            QCOMPARE(ReadFile(file), QByteArray("old contents"));
        } else {
            QVERIFY(!r.ok);
            // When the write fails after the copy, exactly one copy remains holding the old text,
            // and the error quotes both the copy's path and the file's name.
            QCOMPARE(copies.size(), 1);
            const QString copy = QDir(backups).filePath(copies[0]);
            QCOMPARE(ReadFile(copy), QByteArray("old contents"));
            QVERIFY2(r.error.contains("\"" + copy + "\""), qPrintable(r.error));
            QVERIFY2(r.error.contains("f.txt"), qPrintable(r.error));
        }
    }
};

QTEST_GUILESS_MAIN(tst_AtomicFile)
#include "tst_AtomicFile.moc"
