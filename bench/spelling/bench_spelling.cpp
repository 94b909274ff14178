// Time the as-you-type spell checker adds to a keystroke: after each typed
// character the underlining of the text in view runs once, and only that run
// is timed. A normal document (about 3,000 lines of prose, some words
// misspelt) and a document of one 100 MB line, typed into at its middle.
//
//   bench_spelling [size-in-MB] [keys]   (defaults 100 and 200; goal: at most 2 ms per key)
// Run it offscreen: QT_QPA_PLATFORM=offscreen ./bench_spelling
// The built-in word list is used; with BENCH_ASPELL=1 Aspell's "en" dictionary.
#include "documents/AutoSpellCheck.h"
#include "documents/EditorControl.h"
#include "services/SpellService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Korvex;

namespace {

const char *const Words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "spelling", "checker",
                             "document", "editor", "window", "line", "text", "word", "every", "keystroke"};
const char *const Wrong[] = {"teh", "quik", "borwn", "jmups", "dcoument", "edtior"};

QByteArray prose(qsizetype bytes, bool oneLine)
{
    QByteArray text;
    text.reserve(bytes + 64);
    for (int i = 0; text.size() < bytes; ++i) {
        text += (i % 13 == 0) ? Wrong[i % std::size(Wrong)] : Words[(i * 7) % std::size(Words)];
        text += (!oneLine && i % 12 == 11) ? '\n' : ' ';
    }
    return text;
}

struct TResult {
    double average = 0, worst = 0;
};

TResult typeKeys(TEditorControl &se, TAutoSpellCheck &checker, qsizetype at, int keys)
{
    se.SetCaretPosition(at);
    se.ensureCursorVisible();
    checker.Refresh(); // the first look fills the cache and lays out the line
    TResult r;
    QElapsedTimer timer;
    qint64 total = 0;
    for (int i = 0; i < keys; ++i) {
        se.insert(QString(QChar(i % 3 == 0 ? u' ' : u'a' + i % 26)));
        se.SetCaretPosition(se.CaretPosition() + 1);
        QCoreApplication::processEvents(); // the paint and scroll of the key itself
        timer.start();
        checker.Refresh();
        const qint64 took = timer.nsecsElapsed();
        total += took;
        r.worst = std::max(r.worst, took / 1e6);
    }
    r.average = double(total) / keys / 1e6;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const qsizetype mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
    const int keys = argc > 2 ? QByteArray(argv[2]).toInt() : 200;

    QTemporaryDir dir;
    TSpellService service;
    TSpellSettings settings;
    if (qEnvironmentVariableIsSet("BENCH_ASPELL")) {
        settings.Engine = TSpellEngine::seAspell;
        settings.AspellDictionaries = {QStringLiteral("en")};
    } else {
        QFile dic(dir.filePath(QStringLiteral("en.dic")));
        if (!dic.open(QIODevice::WriteOnly))
            return 1;
        for (const char *w : Words)
            dic.write(QByteArray(w) + '\n');
        dic.close();
        settings.StdDictionary = dic.fileName();
    }
    service.Configure(settings);
    if (!service.Prepare()) {
        std::printf("spell checker not ready: %s\n", qPrintable(service.NotReadyReason()));
        return 1;
    }

    const auto run = [&](const char *name, const QByteArray &text, bool large) {
        TEditorControl se;
        se.resize(1000, 700);
        se.show();
        se.LoadUtf8(text, large);
        TAutoSpellCheck checker(
            &se, [](qsizetype) { return true; },
            [&service](const QString &word) { return service.IsWordCorrect(word); }, &se);
        checker.SetEnabled(true);
        const TResult r = typeKeys(se, checker, text.size() / 2, keys);
        std::printf("%-28s %8.3f ms average, %8.3f ms worst per key (goal 2 ms)\n", name, r.average, r.worst);
    };
    run("normal document (~200 KB)", prose(200 << 10, false), false);
    run(qPrintable(QStringLiteral("one line of %1 MB").arg(mb)), prose(mb << 20, true), true);
    return 0;
}
