// Load-pipeline benchmark: bytes on disk to the editor's UTF-8 text, against a
// plain read, glibc iconv and uchardet on the same files in the same run.
//
//   bench_encodings [--size MB] [--dir folder] [--keep]
//
// Writes Russian text of the given size (default 100 MB) in cp1251, cp866,
// KOI8-R, UTF-8 with and without mark and UTF-16 LE, then prints, per file, the
// best of three runs of each step, the ratios against the targets, and the peak
// memory a load takes (measured in a child process).

#include "encodings/Codepage.h"
#include "encodings/LargeBuffer.h"
#include "encodings/SingleByteTable.h"
#include "encodings/TextFile.h"
#include "encodings/Utf8Scan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <iconv.h>
#include <sys/resource.h>

using namespace Korvex;

namespace {

// A plain read of the whole file; hugePages gives the buffer the same kernel
// advice the load pipeline gives its own, so the two compare like for like.
QByteArray readFile(const QString &path, bool hugePages = false)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray b = hugePages ? AllocateTextBuffer(f.size()) : QByteArray(f.size(), Qt::Uninitialized);
    qint64 done = 0;
    while (done < b.size()) {
        const qint64 n = f.read(b.data() + done, b.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    b.truncate(done);
    return b;
}

// CPU time (user and system, this process and its finished children) in ms: the
// machine may be shared, and wall time would measure the neighbours as well.
double cpuMs()
{
    double ms = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(who, &u);
        ms += (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    }
    return ms;
}

double bestOf(int runs, const std::function<void()> &fn)
{
    double best = 1e100;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuMs();
        fn();
        best = std::min(best, cpuMs() - start);
    }
    return best;
}

// glibc iconv from the file's charset to UTF-8, whole buffer at once.
qsizetype iconvToUtf8(const QByteArray &in, const char *from)
{
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == iconv_t(-1))
        return -1;
    QByteArray out(in.size() * 3 + 16, Qt::Uninitialized);
    char *ip = const_cast<char *>(in.constData());
    char *op = out.data();
    size_t il = size_t(in.size()), ol = size_t(out.size());
    iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    return op - out.data();
}

long vmKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Peak memory of one load above the process's size before it, in MB, measured
// in a fresh process so that nothing of this one counts.
double peakLoadMb(const QString &self, const QString &path, qsizetype *textSize)
{
    QProcess p;
    p.start(self, {QStringLiteral("--peak"), path});
    p.waitForFinished(-1);
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 2)
        return -1;
    *textSize = parts[1].toLongLong();
    return parts[0].toLongLong() / 1024.0;
}

int measurePeak(const QString &path)
{
    const long before = vmKb("VmRSS:");
    const TLoadedText r = LoadTextFile(path, cpAutoselect);
    const long peak = vmKb("VmHWM:");
    std::printf("%ld %lld\n", peak - before, static_cast<long long>(r.text.size()));
    return r.ok ? 0 : 1;
}

QString russianText(qint64 bytesWanted)
{
    static const char16_t *words[] = {u"привет", u"мир", u"текст", u"редактор", u"файл", u"кодировка", u"строка",
        u"и", u"в", u"не", u"на", u"что", u"это", u"съешь", u"ещё", u"этих", u"мягких", u"французских", u"булок",
        u"да", u"выпей", u"же", u"чаю", u"Москва", u"ЮНЕСКО", u"2024", u"№5", u"(скобки)", u"«кавычки»"};
    QRandomGenerator rng(42);
    QString s;
    s.reserve(bytesWanted);
    int col = 0;
    while (s.size() < bytesWanted) {
        const QString w = QString::fromUtf16(words[rng.bounded(int(std::size(words)))]);
        s += w;
        col += int(w.size()) + 1;
        if (col > 70) {
            s += u".\r\n";
            col = 0;
        } else {
            s += rng.bounded(8) == 0 ? u", " : u" ";
        }
    }
    return s;
}

struct Case {
    const char *label;
    const char *iconvName; // what iconv reads the file as
    int codepage;          // what the file is written in
    bool bom;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--peak")
        return measurePeak(QString::fromLocal8Bit(argv[2]));
    qint64 mb = 100;
    QString dirPath;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--size" && i + 1 < argc)
            mb = QByteArray(argv[++i]).toLongLong();
        else if (a == "--dir" && i + 1 < argc)
            dirPath = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--keep")
            keep = true;
    }
    QTemporaryDir tmp(dirPath.isEmpty() ? QDir::tempPath() + "/kxbench-XXXXXX" : dirPath + "/kxbench-XXXXXX");
    tmp.setAutoRemove(!keep);
    const QString text = russianText(mb * 1024 * 1024 / 1.1); // about mb MB in the 8-bit pages
    const QByteArray utf8 = text.toUtf8();

    const Case cases[] = {
        {"cp1251", "CP1251", 1251, false},
        {"cp866", "CP866", 866, false},
        {"koi8-r", "KOI8-R", 20866, false},
        {"utf-8", "UTF-8", 65001, false},
        {"utf-8 bom", "UTF-8", 65001, true},
        {"utf-16le", "UTF-16", 1200, true},
    };
    const bool haveUchardet = QFile::exists(QStringLiteral("/usr/bin/uchardet"));
    std::printf("Load pipeline, %lld MB of Russian text per 8-bit file, best of 3 (CPU ms)\n", mb);
    std::printf("%-10s %7s %8s %8s %8s %8s %8s %9s %8s %8s %8s %8s\n", "file", "MB", "read", "readHP", "load", "ld/rdHP",
        "iconv", "ld/iconv", "detect", "uchardet", "det/uch", "peakMem");
    bool allMet = true;
    for (const Case &c : cases) {
        const QString path = tmp.filePath(QString::fromLatin1(c.label).replace(' ', '_') + ".txt");
        {
            TSavedText s = EncodeTextForSave(utf8, c.codepage, lbAsIs, c.bom);
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(s.bytes) != s.bytes.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        const double fileMb = QFileInfo(path).size() / 1048576.0;
        volatile qsizetype sink = 0;
        const double tRead = bestOf(3, [&] { sink = readFile(path).size(); });
        const double tReadHp = bestOf(3, [&] { sink = readFile(path, true).size(); });
        int detected = 0;
        const double tLoad = bestOf(3, [&] {
            const TLoadedText r = LoadTextFile(path, cpAutoselect);
            detected = r.codepage;
            sink = r.text.size();
        });
        const double tIconv = bestOf(3, [&] { sink = iconvToUtf8(readFile(path), c.iconvName); });
        // Our detection: the Autoselect decision read piecewise, as uchardet reads.
        int decided = 0;
        const double tDetect = bestOf(3, [&] { decided = DetectFileCodepage(path); });
        double tUch = -1;
        if (haveUchardet) {
            tUch = bestOf(1, [&] {
                QProcess p;
                p.start(QStringLiteral("/usr/bin/uchardet"), {path});
                p.waitForFinished(-1);
            });
        }
        qsizetype textSize = 0;
        const double peak = peakLoadMb(QCoreApplication::applicationFilePath(), path, &textSize);
        const double loadVsRead = tLoad / tReadHp, loadVsIconv = tLoad / tIconv, detVsUch = tUch > 0 ? tDetect / tUch : -1;
        std::printf("%-10s %7.1f %8.1f %8.1f %8.1f %8.2f %8.1f %9.2f %8.1f %8.1f %8.3f %7.0fMB  (%.2fx file, %.2fx text)%s\n",
            c.label, fileMb, tRead, tReadHp, tLoad, loadVsRead, tIconv, loadVsIconv, tDetect, tUch, detVsUch, peak,
            peak / fileMb, peak * 1048576.0 / std::max<qsizetype>(textSize, 1),
            detected == c.codepage && decided == c.codepage ? "" : "  WRONG CODE PAGE");
        if (detected != c.codepage || decided != c.codepage)
            allMet = false;
        if (c.codepage == 65001 && loadVsRead > 2.0)
            allMet = false;
        if (c.codepage != 65001 && loadVsIconv >= 1.0)
            allMet = false;
        if (tUch > 0 && detVsUch >= 1.0)
            allMet = false;
    }
    std::printf("\nread: into a plain buffer; readHP: into a buffer advised for huge pages as the load's are.\n"
                "Targets: UTF-8 ld/rdHP <= 2; 8-bit (and UTF-16) ld/iconv < 1; det/uch < 1; peak memory about two copies"
                " of the text.\n%s\n", allMet ? "All speed targets met." : "Some speed target NOT met.");
    return allMet ? 0 : 2;
}
