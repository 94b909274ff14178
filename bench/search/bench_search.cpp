// Search speed on a large text: the engine against a bare PCRE2 scan, backward
// against forward, and Replace All in a real document against one scan plus
// its edits and against sed -E on the same file.
#include "TestHost.h"

#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/SearchText.h"
#include "encodings/TextFile.h"
#include "platform/Folders.h"
#include "search/SearchMatcher.h"
#include "search/SearchPattern.h"
#include "settings/uOptions.h"
#include "tools/OutputTreeModel.h"
#include "tools/QNVirtualOutputTree.h"
#include "tools/SearchForm.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>

using namespace Korvex;

namespace {

// Runs work the given number of times, timing each with its own timer, and returns the fastest run
// in milliseconds, so one run slowed by a cold cache or a busy machine does not count; with runs
// of 0 the 1e300 start value is returned unchanged.
double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// Lines of words, some Cyrillic, every `every`-th line holding "needle".
QByteArray makeText(qsizetype bytes, int every)
{
    // Exactly nine words, matching the % 9 below; the Cyrillic ones are multi-byte UTF-8, so the
    // text is not plain ASCII.
    static const char *words[] = {"alpha", "beta", "gamma", "delta", "привет", "мир", "return", "value", "x1"};
    QByteArray text;
    text.reserve(bytes + 100);
    // A fixed seed makes every call with the same size and spacing build the same bytes, so the
    // compared scans always see identical text.
    quint32 seed = 7;
    int line = 0;
    // The size is checked only between lines, so the result overshoots bytes by less than one
    // line.
    while (text.size() < bytes) {
        for (int w = 0; w < 8; ++w) {
            seed = seed * 1103515245u + 12345u;
            text += words[(seed >> 16) % 9];
            text += ' ';
        }
        if (every > 0 && line % every == 0)
            text += "needle";
        text += '\n';
        ++line;
    }
    return text;
}

// A bare PCRE2 scan: the whole buffer as one subject, JIT, no line handling.
double rawScan(const QByteArray &text, const char *pattern, uint32_t flags, int *count)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                     flags | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    pcre2_match_data *md = pcre2_match_data_create_from_pattern(code, nullptr);
    const double ms = bestOf(3, [&] {
        *count = 0;
        PCRE2_SIZE at = 0;
        while (pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(text.constData()), text.size(), at, 0, md,
                               nullptr) > 0) {
            ++*count;
            // The next search starts where the last match ended (ovector element 1), so matches
            // are counted without overlap.
            at = pcre2_get_ovector_pointer(md)[1];
        }
    });
    pcre2_match_data_free(md);
    pcre2_code_free(code);
    return ms;
}

// Only case sensitivity and the regular-expression switch are set; every other option keeps its
// default.
std::shared_ptr<const TSearchPattern> compile(const QString &text, bool caseSensitive, bool regExp)
{
    TSearchPatternOptions o;
    o.CaseSensitive = caseSensitive;
    o.RegExp = regExp;
    return TSearchPattern::Compile(text, o);
}

// Find All's results written to a real search-result page, as the main window does.
class TPanelResults final : public ISearchResults {
public:
    explicit TPanelResults(TfrmSearch *panel) : FPanel(panel) {}
    // Counts EndOutput calls; main spins the event loop until this is nonzero, which marks the end
    // of the Find All listing.
    int Ends = 0;
    void ShowPanel() override {}
    bool PageHasLines() const override { return !FPanel->OutputTree()->Lines()->IsEmpty(); }
    void NewPage(const QString &caption) override { FPanel->NewPage(caption); }
    void ClearPage() override { FPanel->ClearPage(); }
    void SetPageCaption(const QString &caption) override { FPanel->SetPageCaption(caption); }
    void AddText(const QString &text) override { FPanel->AddText(text); }
    void AddMatch(const QString &file, int line, int column, int length, const QString &text, int textColumn) override
    {
        // The panel takes its arguments in a different order from the interface: text before
        // length, column before line.
        FPanel->AddMatch(file, text, length, column, line, textColumn);
    }
    void AddMatchUtf8(const QString &file, int line, int column, int length, QByteArrayView text,
                      int textColumn) override
    {
        // UTF-8 matches go straight into the output tree's line model rather than through the
        // panel.
        FPanel->OutputTree()->Lines()->AddMatchUtf8(file, text, length, column, line, textColumn);
    }
    // The callback handed in is dropped; only the panel's activity indicator is started.
    void StartActivity(std::function<void()>) override { FPanel->StartActivity(); }
    void EndOutput() override
    {
        FPanel->EndOutput();
        ++Ends;
    }

private:
    TfrmSearch *FPanel;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // The first argument is the size in MB; text that is not a number gives 0.
    const qsizetype megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
    // For the default of 100 this is 104,857,600 bytes.
    const qsizetype size = megabytes * 1024 * 1024;
    std::printf("text: %lld MB\n", static_cast<long long>(megabytes));

    // 1. Literal Find Next through the whole text (the only match at the end).
    {
        QByteArray text = makeText(size, 0);
        // With no "needle" lines and this as the only target at the very end, Find Next must cross
        // the whole buffer before it succeeds.
        text += "zebra-crossing\n";
        for (const bool caseSensitive : {true, false}) {
            int rawCount = 0;
            const double raw = rawScan(text, "zebra-crossing", caseSensitive ? 0 : PCRE2_CASELESS, &rawCount);
            TSearchMatcher m(compile(QStringLiteral("zebra-crossing"), caseSensitive, false));
            TSearchMatch match;
            const double ours = bestOf(3, [&] { m.FindForward(text, 0, match); });
            std::printf("literal Find Next (%s): %.1f ms, bare PCRE2 scan %.1f ms, ratio %.2f (goal <= 2)\n",
                        caseSensitive ? "case-sensitive" : "any case", ours, raw, ours / raw);
        }
    }

    // 2. Regular expression Find Prev against a forward scan, both through the whole text.
    {
        const QByteArray text = makeText(size, 0);
        // The generated words contain no "q", so neither pattern ever matches and both directions
        // scan the entire text.
        for (const char *pattern : {"\\b\\w+zq\\b", "q[0-9]+"}) {
            TSearchMatcher m(compile(QString::fromLatin1(pattern), false, true));
            TSearchMatch match;
            const double forward = bestOf(3, [&] { m.FindForward(text, 0, match); });
            // The backward search starts at the end of the text, mirroring the forward search from
            // 0.
            const double backward = bestOf(3, [&] { m.FindBackward(text, text.size(), match); });
            std::printf("regex %s: Find Prev %.1f ms, forward %.1f ms, ratio %.2f (goal <= 1.2)\n", pattern, backward,
                        forward, backward / forward);
        }
    }

    // 3. Replace All of about a million matches in a real document.
    {
        // A spacing of 1 gives one "needle" per line, so there are as many matches as lines.
        const QByteArray text = makeText(size, 1);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("big.txt"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return 1;
        out.close();
        TTestHost host;
        Folders::SetDataFolder(dir.filePath(QStringLiteral("data")));
        TOptions options;
        // The global Options points at this local object; it is reset to nullptr before the block
        // ends.
        Options = &options;
        EditorManager = std::make_shared<TEditorFactory>();
        if (!EditorManager->OpenFile(file, ChosenCodepage(65001), false))
            return 1;
        // The editor and its control are read only after the document has finished loading.
        WaitForActiveDocumentLoaded();
        auto *editor = static_cast<TEditor *>(ActiveEditor.get());
        auto *se = static_cast<TEditorControl *>(editor->GetEditControl());

        // One scan with the replacements built, and the same edits applied alone.
        TSearchMatcher m(compile(QStringLiteral("needle"), true, false));
        QList<TEditorControl::TSpanEdit> edits;
        QElapsedTimer t;
        t.start();
        // Each hit becomes a span edit replacing bytes [Start, Start + Length) with "pin";
        // returning true keeps the scan going, and building the list counts as part of the scan
        // time.
        m.ScanAll(se->Utf8View(), [&](const TSearchHit &h) {
            edits.append({h.Start, h.Start + h.Length, QByteArray("pin")});
            return true;
        });
        const double scan = t.nsecsElapsed() / 1e6;
        t.restart();
        se->ReplaceSpans(edits);
        const double apply = t.nsecsElapsed() / 1e6;
        // Undo restores the needles, so the real Replace All below starts from the same text.
        se->undo();

        // DoSearchReplace reads these globals and options, so they must be set before the call.
        LastSearchText = QStringLiteral("needle");
        LastReplaceText = QStringLiteral("pin");
        options.Search.CaseSensitive = true;
        ReplaceAllMode = true;
        t.restart();
        editor->DoSearchReplace(true, true, false, false);
        const double replaceAll = t.nsecsElapsed() / 1e6;

        QProcess sed;
        t.restart();
        sed.setStandardOutputFile(QProcess::nullDevice());
        // sed's output is discarded; its time includes starting the process.
        sed.start(QStringLiteral("sed"), {QStringLiteral("-E"), QStringLiteral("s/needle/pin/g"), file});
        sed.waitForFinished(-1);
        const double sedMs = t.nsecsElapsed() / 1e6;
        std::printf("Replace All of %lld matches: %.1f ms; one scan %.1f ms + edits %.1f ms, ratio %.2f (goal <= 1.5); "
                    "sed -E %.1f ms, ratio %.2f\n",
                    static_cast<long long>(edits.size()), replaceAll, scan, apply, replaceAll / (scan + apply),
                    sedMs, replaceAll / sedMs);

        // 4. Find All of the same matches into a shown search-result page: how long
        // the window is held at the start and at worst while the page fills (5 ms
        // timer probe), and the whole listing.
        se->undo();
        // Switching the modes makes the next DoSearchReplace a Find All.
        FindAllMode = true;
        ReplaceAllMode = false;
        TfrmSearch panel;
        panel.resize(1000, 400);
        panel.show();
        // Installing the sink as the host's results panel routes Find All into the shown page.
        TPanelResults sink(&panel);
        host.ResultsPanel = &sink;
        std::vector<qint64> gaps;
        QElapsedTimer clock;
        qint64 expected = 0;
        // The window thread's own CPU time in a gap: its work, as opposed to
        // waiting for a core on a busy machine.
        const auto threadCpuNs = [] {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
        };
        qint64 lastCpu = threadCpuNs(), busiest = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(5);
        // Each tick records how late it fired against the 5 ms expectation, e.g. a tick due at 5
        // ms that fires at 47 ms gives a 42 ms gap; the first tick only sets the expectation, and
        // busiest keeps the most thread CPU spent between ticks.
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            if (expected)
                gaps.push_back(std::max<qint64>(0, now - expected));
            busiest = std::max(busiest, cpu - lastCpu);
            lastCpu = cpu;
            expected = now + 5000000;
        });
        // Pending show and paint events are handled before the clock starts, so they are not
        // counted.
        app.processEvents();
        clock.start();
        lastCpu = threadCpuNs();
        probe.start();
        editor->DoSearchReplace(false, false, false, false);
        // DoSearchReplace returns once the search has been started; the time up to here is how
        // long the window was held.
        const double held = clock.nsecsElapsed() / 1e6;
        while (sink.Ends == 0)
            app.processEvents(QEventLoop::WaitForMoreEvents);
        const double whole = clock.nsecsElapsed() / 1e6;
        probe.stop();
        std::sort(gaps.begin(), gaps.end());
        // Picks the gap at index floor(p × (n − 1)) of the sorted list, e.g. with 201 gaps p 0.99
        // gives index 198.
        const auto pct = [&](double p) { return gaps.empty() ? 0.0 : gaps[size_t(p * double(gaps.size() - 1))] / 1e6; };
        std::printf("Find All of %u matches into the panel: start holds the window %.1f ms, listing %.0f ms; "
                    "stalls p50 %.1f ms, p99 %.1f ms, worst %.1f ms (goal: none over 100 ms); the window thread's own "
                    "CPU in a gap at most %.1f ms\n",
                    panel.OutputTree()->Lines()->Store().LineCount() - 1, held, whole, pct(0.5), pct(0.99),
                    gaps.empty() ? 0.0 : gaps.back() / 1e6, busiest / 1e6);
        // The sink is detached before it and the panel go out of scope, and Options is cleared
        // only after the editors are closed and the global references released.
        host.ResultsPanel = nullptr;
        EditorManager->CloseAll();
        ReleaseGlobalReferences();
        Options = nullptr;
    }
    return 0;
}
