// Sorting a million lines by the locale's collation, against sort(1) on the same
// lines and locale in the same run.
#include "services/TextTools.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <cstdio>

int main(int argc, char **argv)
{
    // The line count comes from the first argument, or one million by default.
    const int count = argc > 1 ? atoi(argv[1]) : 1000000;
    // Latin, Cyrillic and space characters, so the collation has to order mixed scripts.
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCабвгдеёжзийклмнопрстуфхцчшщъыьэюяЖЯ ");
    QStringList lines;
    lines.reserve(count);
    auto *random = QRandomGenerator::global();
    for (int i = 0; i < count; ++i) {
        QString line;
        // bounded(40) yields 0 to 39, giving lines of 5 to 44 characters.
        const int length = 5 + random->bounded(40);
        for (int j = 0; j < length; ++j)
            line.append(letters[random->bounded(int(letters.size()))]);
        lines.append(line);
    }
    const QLocale locale = QLocale::system();
    std::printf("%d lines, locale %s\n", count, qPrintable(locale.name()));

    QElapsedTimer timer;
    timer.start();
    const QStringList sorted = Korvex::SortLines(lines, {}, locale);
    const double ours = timer.nsecsElapsed() / 1e9;
    std::printf("Korvex sort     %6.2f s (%lld lines)\n", ours, qlonglong(sorted.size()));

    QTemporaryFile input;
    if (!input.open())
        return 1;
    // One UTF-8 line per entry with a final newline; the flush makes the whole file visible to
    // sort.
    input.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    input.flush();
    QProcess sort;
    timer.restart();
    // -f folds case; the output goes to /dev/null, so only sorting time is measured.
    sort.start(QStringLiteral("sort"), {QStringLiteral("-f"), input.fileName(), QStringLiteral("-o"), QStringLiteral("/dev/null")});
    if (!sort.waitForFinished(-1) || sort.exitCode() != 0) {
        std::printf("sort(1) did not run\n");
        return 0;
    }
    const double reference = timer.nsecsElapsed() / 1e9;
    std::printf("sort -f         %6.2f s; ratio %.2fx (goal 2x)\n", reference, ours / reference);
    return 0;
}
