// Start-up against SciTE in the same run: each program opens one small document on
// the X display in $DISPLAY (run under `xvfb-run -a`), with a fresh home folder
// every time. Measured per start: the time from starting the process to the map of
// its first top-level window, and the resident memory once it has settled.
//   bench_startup [runs] [path to korvex]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// One start's measurements; the memory fields and library list keep their defaults unless a window
// was seen.
struct Sample {
    double windowMs = 0;
    double rssMb = 0;
    double pssMb = 0;
    QStringList heavyLibraries;
};

struct Program {
    QString label;
    QString path;
    std::vector<Sample> samples;
};

// Sorts a copy; with an even count the upper middle is returned, e.g. {1, 2, 3, 4} gives 3, and an
// empty list gives 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// "Rss:" of /proc/PID/status-like text, in MB.
double FieldMb(const QByteArray &text, const QByteArray &field)
{
    const int at = text.indexOf("\n" + field);
    if (at < 0)
        return 0;
    const QByteArray rest = text.mid(at + field.size() + 1).trimmed();
    return rest.left(rest.indexOf(' ')).toDouble() / 1024;
}

// Returns an empty array when the file cannot be opened, for instance once the process has exited.
QByteArray ReadProc(qint64 pid, const char *name)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? "\n" + f.readAll() : QByteArray();
}

// Libraries that a plain text editor's start should not need.
QStringList HeavyLibraries(qint64 pid)
{
    // Plain substring search over the memory map text; the trailing dot in "libQt6Quick." keeps
    // longer library names from matching.
    const QByteArray maps = ReadProc(pid, "maps");
    QStringList found;
    for (const char *name : {"libQt6WebEngineCore", "libQt6Quick.", "swrast_dri", "libLLVM"})
        if (maps.contains(name))
            found << QLatin1String(name);
    return found;
}

// Holds one XCB connection to the default display, listens for child events of the root window,
// and reads each new window's _NET_WM_PID property to find which process mapped it.
class Display {
public:
    Display()
        : FConnection(xcb_connect(nullptr, nullptr))
    {
        // On a failed connection the root and atom keep their defaults; IsOpen reports the
        // failure.
        if (xcb_connection_has_error(FConnection))
            return;
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(FConnection, FRoot, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        auto *reply = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, sizeof name - 1, name), nullptr);
        FPidAtom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        // Flushing sends the event-mask change now, so maps after this point are reported.
        xcb_flush(FConnection);
    }
    ~Display() { xcb_disconnect(FConnection); }

    bool IsOpen() const { return !xcb_connection_has_error(FConnection); }

    // Waits for a top-level window of the process to be mapped. Without a window
    // manager every top-level is a child of the root, so its map reaches us here.
    bool WaitForMappedWindow(qint64 pid, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        // Polls without blocking and sleeps 200 µs when no event is waiting, so the timeout is
        // checked regularly.
        while (timer.elapsed() < timeoutMs) {
            xcb_generic_event_t *event = xcb_poll_for_event(FConnection);
            if (!event) {
                QThread::usleep(200);
                continue;
            }
            bool found = false;
            // The mask drops the bit that marks events sent by another client, so those are
            // matched as well.
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                // Override-redirect windows are skipped, so only a window a window manager would
                // manage counts as the program's first window.
                found = !map->override_redirect && WindowPid(map->window) == pid;
            }
            std::free(event);
            if (found)
                return true;
        }
        return false;
    }

    // Drops events of earlier runs.
    void Drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(FConnection))
            std::free(event);
    }

private:
    // Reads one 32-bit CARDINAL; a missing property, another type or a length other than 4 gives
    // −1, which matches no process id.
    qint64 WindowPid(xcb_window_t window)
    {
        auto *reply = xcb_get_property_reply(
            FConnection, xcb_get_property(FConnection, 0, window, FPidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        qint64 pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = *static_cast<uint32_t *>(xcb_get_property_value(reply));
        std::free(reply);
        return pid;
    }

    xcb_connection_t *FConnection;
    xcb_window_t FRoot = 0;
    xcb_atom_t FPidAtom = XCB_ATOM_NONE;
};

// A small source file, the same for both programs.
QByteArray SmallDocument()
{
    QByteArray text = "#include <stdio.h>\n\n";
    for (int i = 0; i < 30; ++i)
        text += "static int f" + QByteArray::number(i) + "(int x) { return x * " + QByteArray::number(i)
                + "; }\n";
    text += "\nint main(void)\n{\n    printf(\"%d\\n\", f7(6));\n    return 0;\n}\n";
    return text;
}

// Each start gets a fresh temporary home with every XDG folder inside it, so no settings or cache
// carry over; the timer covers the process start up to the window map.
bool RunOnce(Display &display, Program &program, const QString &document, int settleMs)
{
    QTemporaryDir home;
    QDir().mkpath(home.filePath(QStringLiteral("run")));
    // The runtime folder is made owner-only.
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The inherited platform setting is removed so the program uses the X display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("KORVEX_STARTUP_BENCH"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("etc")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    QProcess proc;
    proc.setProcessEnvironment(env);
    proc.setWorkingDirectory(home.path());
    proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Events left from earlier runs are dropped before the timer starts, so an old map cannot end
    // this wait.
    display.Drain();

    QElapsedTimer timer;
    timer.start();
    proc.start(program.path, {document});
    if (!proc.waitForStarted(10000)) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(program.label));
        return false;
    }
    const bool shown = display.WaitForMappedWindow(proc.processId(), 30000);
    Sample sample;
    sample.windowMs = timer.nsecsElapsed() / 1e6;
    if (shown) {
        // Memory and mapped libraries are read only after the settle time, once start-up
        // allocations have finished.
        QThread::msleep(settleMs);
        sample.rssMb = FieldMb(ReadProc(proc.processId(), "status"), "VmRSS:");
        sample.pssMb = FieldMb(ReadProc(proc.processId(), "smaps_rollup"), "Pss:");
        sample.heavyLibraries = HeavyLibraries(proc.processId());
    }
    // Terminate first, then kill if the process is still running after 5 s.
    proc.terminate();
    if (!proc.waitForFinished(5000)) {
        proc.kill();
        proc.waitForFinished(5000);
    }
    if (!shown) {
        std::fprintf(stderr, "%s showed no window\n", qPrintable(program.label));
        return false;
    }
    program.samples.push_back(sample);
    return true;
}

// The heavy-library list comes from the last start only.
void Report(const Program &p)
{
    std::vector<double> ms, rss, pss;
    for (const Sample &s : p.samples) {
        ms.push_back(s.windowMs);
        rss.push_back(s.rssMb);
        pss.push_back(s.pssMb);
    }
    std::printf("%-7s to window: median %6.1f ms (min %6.1f, max %6.1f); resident: median %5.1f MB "
                "(proportional %5.1f MB)\n",
                qPrintable(p.label), Median(ms), *std::min_element(ms.begin(), ms.end()),
                *std::max_element(ms.begin(), ms.end()), Median(rss), Median(pss));
    const QStringList heavy = p.samples.back().heavyLibraries;
    if (!heavy.isEmpty())
        std::printf("        loaded at start: %s\n", qPrintable(heavy.join(QStringLiteral(", "))));
}

// The member pointer selects which field of each sample goes into the median.
double MedianOf(const Program &p, double Sample::*field)
{
    std::vector<double> v;
    for (const Sample &s : p.samples)
        v.push_back(s.*field);
    return Median(v);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? args[1].toInt() : 10;
    const int settleMs = 1500;

    Display display;
    if (!display.IsOpen()) {
        std::fprintf(stderr, "no X display: run as `xvfb-run -a %s`\n", argv[0]);
        return 1;
    }
    QTemporaryDir work;
    const QString document = work.filePath(QStringLiteral("small.c"));
    {
        QFile f(document);
        if (!f.open(QIODevice::WriteOnly) || f.write(SmallDocument()) < 0)
            return 1;
    }

    std::vector<Program> programs;
    // The korvex path comes from the second argument, otherwise from KORVEX_PATH set at build
    // time.
    programs.push_back({QStringLiteral("korvex"), args.size() > 2 ? args[2] : QStringLiteral(KORVEX_PATH), {}});
    const QString scite = QStandardPaths::findExecutable(QStringLiteral("SciTE"));
    if (!scite.isEmpty())
        programs.push_back({QStringLiteral("SciTE"), scite, {}});
    else
        std::fprintf(stderr, "SciTE not found (apt-get install scite): korvex alone\n");

    // Interleaved, alternating the order, so that both see the same machine.
    for (int i = 0; i < runs; ++i)
        for (size_t k = 0; k < programs.size(); ++k) {
            // Odd rounds reverse the order: with two programs, round 0 runs korvex then SciTE,
            // round 1 SciTE then korvex.
            Program &p = programs[(i % 2) ? programs.size() - 1 - k : k];
            if (!RunOnce(display, p, document, settleMs))
                return 1;
        }

    std::printf("runs: %d each, one document of %lld bytes, memory read %d ms after the map\n", runs,
                static_cast<long long>(SmallDocument().size()), settleMs);
    for (const Program &p : programs)
        Report(p);
    // The ratios are printed only when SciTE was found; programs[0] is always korvex.
    if (programs.size() == 2) {
        const double time = MedianOf(programs[0], &Sample::windowMs) / MedianOf(programs[1], &Sample::windowMs);
        const double rss = MedianOf(programs[0], &Sample::rssMb) / MedianOf(programs[1], &Sample::rssMb);
        std::printf("korvex / SciTE: time to window %.2fx (goal <= 0.70x), resident memory %.2fx (goal <= 2.00x)\n",
                    time, rss);
    }
    return 0;
}
