/*
 * Exercises the external-tool path from parameter text to collected output lines. ExpandMacros
 * fills parameter text from a document context, and BuildToolCommand turns that into a program, an
 * argument list and a working folder without a shell. TLineAssembler turns raw output bytes into
 * lines in a given code page, and TToolRunner starts the process and reports Finished. The runTool
 * helper joins the runner to a TCollected sink and waits on that signal. The process tests rely on
 * a POSIX system with /bin/sh, pwd and kill.
 */
#include "tools/LineAssembler.h"
#include "tools/ParameterMacros.h"
#include "tools/ToolCommand.h"
#include "tools/ToolRunner.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

// Macros, the tool's command built without a shell, line assembly, and the runner.
class tst_ToolRun : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test locations, so macros that resolve standard folders
    // do not touch the user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void expandMacros_data();
    void expandMacros();
    void commandArgumentsReachTheTool();
    void commandErrors();
    void lineAssembly_data();
    void lineAssembly();
    void partialLineCompletedInPlace();
    void consoleCodepage();
    void exitCodesAndClosedInput();
    void stopEndsToolAndChild();
};

namespace {

// Collects sink output as lines. A call flagged replacesLast overwrites the last line, so a
// partial line shown earlier is completed in place instead of appearing twice.
struct TCollected {
    QStringList lines;
    TLineAssembler::TSink sink()
    {
        return [this](QByteArrayView utf8, bool replacesLast) {
            // With nothing collected yet, a replacement is appended, so a first partial line still
            // shows.
            if (replacesLast && !lines.isEmpty())
                lines.last() = QString::fromUtf8(utf8);
            else
                lines << QString::fromUtf8(utf8);
        };
    }
};

// Runs a tool to its end and returns its lines.
QStringList runTool(const TToolCommand &command, int codepage = 65001, int *code = nullptr)
{
    TToolRunner runner;
    TCollected out;
    // The spy is attached before Start, so any Finished emission is recorded.
    QSignalSpy done(&runner, &TToolRunner::Finished);
    QString error;
    // A failed start comes back as a single line beginning "error: ", so a failing comparison
    // shows the message.
    if (!runner.Start(command.Program, command.Arguments, command.WorkingFolder, codepage, out.sink(), &error))
        return {QStringLiteral("error: ") + error};
    // Waits up to 20 seconds. On timeout a lone "timeout" line is returned and code is left
    // untouched.
    if (!done.wait(20000))
        return {QStringLiteral("timeout")};
    if (code)
        *code = done.first().at(0).toInt();
    return out.lines;
}

} // namespace

void tst_ToolRun::expandMacros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");

    QTest::newRow("params") << "-c <@shortname> -l <@linenumber>" << "/src/a.c" << "-c a.c -l 7";
    QTest::newRow("twice") << "<@fileext>|<@fileext>" << "/src/a.c" << ".c|.c";
    // Macro names match only in lowercase.
    QTest::newRow("capitals stay") << "<@FULLNAME>" << "/src/a.c" << "<@FULLNAME>";
    // Unknown names and an unterminated "<@" are left as they are.
    QTest::newRow("unknown stays") << "<@nothing> <@" << "/src/a.c" << "<@nothing> <@";
    // The folder keeps its trailing slash.
    QTest::newRow("folder") << "<@filepath>" << "/src/a.c" << "/src/";
    QTest::newRow("column") << "<@columnnumber>" << "/src/a.c" << "3";
    // A value is inserted once and never scanned again: a file named like a macro cannot loop.
    QTest::newRow("value not rescanned") << "x<@fullname>.c" << "/t/<@fullname>" << "x/t/<@fullname>.c";
    // Blanks pass through without any quoting added.
    QTest::newRow("blanks kept") << "<@fullname>" << "/my docs/a b.c" << "/my docs/a b.c";
}

void tst_ToolRun::expandMacros()
{
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    TMacroContext context;
    context.HasDocument = true;
    context.FileName = file;
    context.Line = 7;
    context.Column = 3;
    QCOMPARE(ExpandMacros(text, context), expected);

    // Without a document the document's macros give nothing; the others still work.
    QCOMPARE(ExpandMacros(QStringLiteral("[<@fullname>][<@linenumber>][<@appname>]"), TMacroContext()),
             QStringLiteral("[][][Korvex]"));
    // Counts the whole macro table, so adding or removing a macro means changing this number.
    QCOMPARE(ParameterMacros().size(), 22);
}

void tst_ToolRun::commandArgumentsReachTheTool()
{
    // A document whose name holds blanks, quotes and shell syntax is one argument,
    // and nothing of it runs.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("my src"));
    QVERIFY(QDir().mkpath(folder));
    // If a shell ever parsed this name, the command substitution would create "pwned" in the
    // folder, which the check below rules out.
    const QString name = QStringLiteral("a b;$(touch pwned)\"q\".c");
    const QString document = folder + QLatin1Char('/') + name;
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    TMacroContext context{true, document, 4, 2};
    // The quoted "two words" stays one argument. The second text's arguments follow the first's.
    // With empty folder text, the working folder becomes the document's folder.
    const TToolCommand command = BuildToolCommand(QStringLiteral(ARGS_PROBE),
                                                  QStringLiteral("-f <@fullname> \"two words\" <@shortname>"),
                                                  QStringLiteral("-l <@linenumber>"), QString(), context);
    QVERIFY2(command.IsValid(), qPrintable(command.Error));
    QCOMPARE(command.WorkingFolder, folder);
    const QStringList lines = runTool(command);
    QCOMPARE(lines, QStringList({"cwd=" + folder, "[-f]", "[" + document + "]", "[two words]", "[" + name + "]",
                                 "[-l]", "[4]"}));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/pwned")));

    // An explicit folder with a macro; the program found on PATH by its name.
    const TToolCommand onPath =
        BuildToolCommand(QStringLiteral("pwd"), QString(), QString(), QStringLiteral("<@tempdir>"), context);
    QVERIFY2(onPath.IsValid(), qPrintable(onPath.Error));
    // A bare program name is resolved to an absolute path through PATH.
    QVERIFY(onPath.Program.startsWith(QLatin1Char('/')));
    // Compared with the canonical temp path, so a symlinked temp folder still matches what pwd
    // prints.
    QCOMPARE(runTool(onPath), QStringList({QDir(QDir::tempPath()).canonicalPath()}));
}

void tst_ToolRun::commandErrors()
{
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("a.txt"));
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    TMacroContext context{true, document, 1, 1};

    // A folder that does not exist runs nothing and names the folder.
    TToolCommand command = BuildToolCommand(QStringLiteral("pwd"), QString(), QString(),
                                            dir.filePath(QStringLiteral("gone")), context);
    QVERIFY(!command.IsValid());
    QVERIFY2(command.Error.contains(dir.filePath(QStringLiteral("gone"))), qPrintable(command.Error));

    // A name not found on PATH makes the command invalid before anything starts.
    command = BuildToolCommand(QStringLiteral("no-such-program-kx"), QString(), QString(), QString(), context);
    QVERIFY(!command.IsValid());

    // No program: a document that is not executable is opened, one that is runs itself.
    command = BuildToolCommand(QString(), QStringLiteral("-x"), QString(), QString(), context);
    QVERIFY(command.IsValid());
    QCOMPARE(command.OpenDocument, document);
    QVERIFY(command.Program.isEmpty());
    // Setting owner-execute turns the same build into running the document itself, with "-x" as
    // its argument.
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    command = BuildToolCommand(QString(), QStringLiteral("-x"), QString(), QString(), context);
    QCOMPARE(command.Program, document);
    QCOMPARE(command.Arguments, QStringList({"-x"}));
}

void tst_ToolRun::lineAssembly_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QStringList>("lines");

    // Read boundaries never end a line. Only line breaks do.
    QTest::newRow("cut inside a line") << QList<QByteArray>{"src/ma", "in.c:1", "0:5: error\nnext\n"}
                                       << QStringList{"src/main.c:10:5: error", "next"};
    // A CR ending one read and an LF starting the next count as one break.
    QTest::newRow("crlf cut between cr and lf") << QList<QByteArray>{"one\r", "\ntwo\r\n"} << QStringList{"one", "two"};
    // A bare CR also ends a line, so progress output gives one line per update.
    QTest::newRow("cr alone") << QList<QByteArray>{"50%\r60%\rdone\n"} << QStringList{"50%", "60%", "done"};
    // "\n", "\r\n" and "\r" give three empty lines. The trailing "x" has no break and is flushed
    // by Finish.
    QTest::newRow("empty lines") << QList<QByteArray>{"\n\r\n", "\r", "x"} << QStringList{"", "", "", "x"};
    // An empty read keeps the pending CR waiting for its LF.
    QTest::newRow("empty read between cr and lf") << QList<QByteArray>{"a\r", "", "\nb"} << QStringList{"a", "b"};
    // A multibyte character split across reads is decoded once, whole.
    QTest::newRow("utf8 cut inside a character")
        << QList<QByteArray>{QByteArray("\xd0"), QByteArray("\x9f\xd1\x80\xd0\xb8\n")} << QStringList{"При"};
}

void tst_ToolRun::lineAssembly()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QStringList, lines);
    TLineAssembler assembler(65001);
    TCollected out;
    for (const QByteArray &piece : pieces)
        assembler.Feed(piece, out.sink());
    // Finish flushes the unterminated tail.
    assembler.Finish(out.sink());
    QCOMPARE(out.lines, lines);
}

void tst_ToolRun::partialLineCompletedInPlace()
{
    TLineAssembler assembler(65001);
    TCollected out;
    assembler.Feed("first\nsrc/a.c:1", out.sink());
    // The first ShowPartial appends the pending text as a line.
    assembler.ShowPartial(out.sink());
    QCOMPARE(out.lines, QStringList({"first", "src/a.c:1"}));
    assembler.Feed("2", out.sink());
    assembler.ShowPartial(out.sink());
    // A second ShowPartial and then the line's own ending replace that line rather than appending,
    // so the list keeps two entries. "last" stays pending until Finish.
    assembler.Feed(": error\nlast", out.sink());
    QCOMPARE(out.lines, QStringList({"first", "src/a.c:12: error"}));
    assembler.Finish(out.sink());
    QCOMPARE(out.lines, QStringList({"first", "src/a.c:12: error", "last"}));
}

void tst_ToolRun::consoleCodepage()
{
    // Output in code page 866 shows as Cyrillic; UTF-16 cut at odd bytes decodes whole.
    TToolCommand command;
    command.Program = QStringLiteral(ARGS_PROBE);
    command.Arguments = {QStringLiteral("--cyrillic-866")};
    command.WorkingFolder = QDir::tempPath();
    // The probe's output is decoded with the code page given to runTool.
    QCOMPARE(runTool(command, 866), QStringList({"Привет"}));

    TLineAssembler utf16(1200);
    TCollected out;
    // The 16 bytes are eight 2-byte units. Three-byte pieces at offsets 0, 3, 6 and so on cut
    // every unit in half, and the last piece is the single byte 15.
    const QByteArray bytes(reinterpret_cast<const char *>(u"Да\nнет\r\n"), 16);
    for (qsizetype i = 0; i < bytes.size(); i += 3)
        utf16.Feed(bytes.mid(i, 3), out.sink());
    utf16.Finish(out.sink());
    QCOMPARE(out.lines, QStringList({"Да", "нет"}));

    // Reads cut between the halves of a surrogate pair, and an odd byte between a
    // CR and its LF: neither makes a stand-in character or an extra line.
    const QByteArray text(reinterpret_cast<const char *>(u"a\U0001F600\r\nb"), 12);
    TLineAssembler cut(1200);
    TCollected cutOut;
    for (const QByteArray &piece : {text.first(4), text.sliced(4, 4), text.sliced(8, 1), text.sliced(9)})
        cut.Feed(piece, cutOut.sink());
    cut.Finish(cutOut.sink());
    QCOMPARE(cutOut.lines, QStringList({QString::fromUtf16(u"a\U0001F600"), "b"}));
}

void tst_ToolRun::exitCodesAndClosedInput()
{
    TToolCommand command;
    command.Program = QStringLiteral("/bin/sh");
    command.WorkingFolder = QDir::tempPath();
    int code = -1;
    // Standard input is closed: a tool that reads it ends at once.
    command.Arguments = {QStringLiteral("-c"), QStringLiteral("cat; echo read-done; exit 3")};
    QCOMPARE(runTool(command, 65001, &code), QStringList({"read-done"}));
    QCOMPARE(code, 3);
    // Standard error comes on the same page, in order.
    command.Arguments = {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; printf tail")};
    QCOMPARE(runTool(command, 65001, &code), QStringList({"out", "err", "tail"}));
    QCOMPARE(code, 0);
}

void tst_ToolRun::stopEndsToolAndChild()
{
    TToolRunner runner;
    TCollected out;
    QSignalSpy done(&runner, &TToolRunner::Finished);
    QString error;
    // The shell starts sleep in the background, prints its pid and waits for it.
    QVERIFY(runner.Start(QStringLiteral("/bin/sh"),
                         {QStringLiteral("-c"), QStringLiteral("sleep 60 & echo $!; wait")}, QDir::tempPath(), 65001,
                         out.sink(), &error));
    QTRY_COMPARE(out.lines.size(), 1);
    const pid_t child = pid_t(out.lines.first().toInt());
    QVERIFY(child > 0);
    // A second Start while a tool is running is refused.
    QVERIFY(!runner.Start(QStringLiteral("/bin/true"), {}, QDir::tempPath(), 65001, out.sink(), &error));
    runner.Stop();
    QVERIFY(done.wait(10000));
    // A true second argument means the tool was ended by a signal, and the first argument is then
    // that signal's number.
    QCOMPARE(done.first().at(1).toBool(), true); // ended by a signal
    QCOMPARE(done.first().at(0).toInt(), int(SIGTERM));
    // Signal 0 only probes for the process. Once kill fails, the background sleep is gone too, so
    // Stop reached the child and not only the shell.
    QTRY_VERIFY(::kill(child, 0) != 0); // the child went with it
}

// Runs without a GUI, but with the event loop that QSignalSpy::wait and QTRY need.
QTEST_GUILESS_MAIN(tst_ToolRun)
#include "tst_ToolRun.moc"
