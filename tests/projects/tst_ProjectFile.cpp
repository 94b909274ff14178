/*
 * Checks ReadProjectFile and WriteProjectFile on bytes written to a temporary file: which
 * documents count as valid, how file entries are ordered and counted, and how a rewrite replaces
 * an older list. A read result carries ok, invalid and error, where invalid marks a document that
 * was read but rejected, and a file that cannot be read at all gives neither ok nor invalid.
 */
#include "TestFiles.h"

#include "projects/ProjectFile.h"
#include "settings/AnsiText.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class tst_ProjectFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void read_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("lastFile");
        QTest::addColumn<QStringList>("files");
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        // Entries are ordered by the index in their element name, not by document order, and &amp;
        // is decoded.
        QTest::newRow("files in order")
            << head + "<Project><LastFile>/b.txt</LastFile><Count>2</Count><file1>/b.txt</file1>"
                      "<file0>/a &amp; c.txt</file0></Project>"
            << true << "/b.txt" << QStringList{"/a & c.txt", "/b.txt"};
        // Elements with an index at or beyond Count are ignored, so file1 is dropped.
        QTest::newRow("elements beyond the count")
            << head + "<Project><Count>1</Count><file0>/a</file0><file1>/old</file1></Project>" << true << ""
            << QStringList{"/a"};
        // Without Count the document is still valid but lists no files.
        QTest::newRow("no count means no files") << head + "<Project><file0>/a</file0></Project>" << true << ""
                                                 << QStringList{};
        // Such files hold the system ANSI code page, as the settings files do.
        QTest::newRow("declared latin-1") << QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                                                        "<Project><Count>1</Count><file0>")
                + Korvex::AnsiText::Encode(QStringLiteral("/Жж")) + "</file0></Project>"
                                          << true << "" << QStringList{QStringLiteral("/Жж")};
        // file0 is never closed, so the XML is malformed.
        QTest::newRow("malformed") << head + "<Project><Count>1</Count><file0>/a</Project>" << false << ""
                                   << QStringList{};
        QTest::newRow("another root") << head + "<Configuration><Count>0</Count></Configuration>" << false << ""
                                      << QStringList{};
        // Well-formed XML is still rejected when the count is implausibly large.
        QTest::newRow("absurd count") << head + "<Project><Count>100000000</Count><file0>/a</file0></Project>"
                                      << false << "" << QStringList{};
        QTest::newRow("negative count") << head + "<Project><Count>-1</Count></Project>" << false << ""
                                        << QStringList{};
        QTest::newRow("count not a number") << head + "<Project><Count>two</Count></Project>" << false << ""
                                            << QStringList{};
        // An existing but empty file counts as invalid, not as a read failure.
        QTest::newRow("empty file") << QByteArray() << false << "" << QStringList{};
    }
    void read()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(QString, lastFile);
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.kvp"));
        KorvexTest::WriteFile(path, text);
        const TProjectReadResult read = ReadProjectFile(path);
        QCOMPARE(read.ok, valid);
        // The file always exists here, so invalid is exactly the opposite of ok.
        QCOMPARE(read.invalid, !valid);
        if (!valid) {
            QVERIFY2(read.error.contains(QStringLiteral("not a valid project file")), qPrintable(read.error));
            // The error names the file as well as the reason.
            QVERIFY(read.error.contains(path));
            return;
        }
        QCOMPARE(read.content.LastFile, lastFile);
        QCOMPARE(read.content.Files, files);
    }

    // A shorter list replaces a longer one completely; names survive as written.
    void writeThenRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.kvp"));
        // Writes three files first so the second, shorter write must replace them completely.
        QVERIFY(WriteProjectFile(path, {QStringLiteral("/x"), {"/x", "/y", "/z"}}).ok);
        // Angle brackets and Cyrillic must survive escaping and encoding, and a name that is not a
        // path is kept as written.
        const TProjectFileContent content{QStringLiteral("/Тексты/<b>.txt"), {"/Тексты/<b>.txt", "noname1"}};
        QVERIFY(WriteProjectFile(path, content).ok);
        const QByteArray bytes = KorvexTest::ReadFile(path);
        // No file2 element remains from the earlier three-file write.
        QVERIFY(!bytes.contains("file2"));
        QVERIFY(bytes.contains("<Count>2</Count>"));
        const TProjectReadResult read = ReadProjectFile(path);
        QVERIFY(read.ok);
        QCOMPARE(read.content.LastFile, content.LastFile);
        QCOMPARE(read.content.Files, content.Files);
    }

    // A file that cannot be opened fails without being called invalid, and still explains itself
    // in error.
    void missingFileIsAnInputError()
    {
        QTemporaryDir dir;
        const TProjectReadResult read = ReadProjectFile(dir.filePath(QStringLiteral("none.kvp")));
        QVERIFY(!read.ok);
        QVERIFY(!read.invalid);
        QVERIFY(!read.error.isEmpty());
    }
};

// No widgets are used, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(tst_ProjectFile)
#include "tst_ProjectFile.moc"
