#pragma once

// Sanitizer reports of the programs a test starts. A test reads a child's
// output line by line, kills some children and lets others end on their own,
// so a report on the child's stderr (or its leak check at exit) would be lost.
// In a checked run (the sanitizer options are in the environment) children log
// into a folder of this object instead, and the test fails with what it finds
// there. Elsewhere nothing is redirected and Take() stays empty.
//
// Keep one as a member of the test class, and call Verify() in cleanup().

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

class TChildReports {
public:
    TChildReports()
    {
        // The test's own sanitizer read its options at start; only programs
        // started from now on see the log folder.
        for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (!qEnvironmentVariableIsSet(name))
                continue;
            QByteArray options = qgetenv(name);
            if (!options.isEmpty())
                options += ':';
            qputenv(name, options + "log_path=" + QFile::encodeName(FDir.filePath(QStringLiteral("child"))));
        }
    }

    // Fails the current test case with every report written since the last call.
    void Verify()
    {
        const QString found = take();
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }

private:
    // Every report written since the last call, each headed by its file name; the files go.
    QString take()
    {
        QString found;
        const QDir dir(FDir.path());
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                found += QStringLiteral("== %1\n").arg(name) + QString::fromLocal8Bit(f.readAll());
            f.close();
            f.remove();
        }
        return found;
    }

    QTemporaryDir FDir;
};
