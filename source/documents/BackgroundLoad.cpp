/*
 * Runs the decode on a worker thread and every control call on the interface thread, passing
 * between them with queued invocations. Begin blocks the worker until createLoader answers through
 * FMutex and FLoaderReady. The worker then fills the loader alone and posts finish, which hands
 * the loader to the control. Stopping sets FStop and wakes that wait; the destructor joins the
 * worker and releases a loader never handed over.
 */
#include "documents/BackgroundLoad.h"

#include "documents/EditorControl.h"
#include "encodings/BlockTextReader.h"
#include "platform/Tr.h"

#include <ILoader.h>

#include <QMetaObject>

TBackgroundLoad::TBackgroundLoad(TEditorControl *control, const QString &path, int requestedCodepage, QObject *parent)
    : QObject(parent), FControl(control), FPath(path), FRequested(requestedCodepage)
{
}

TBackgroundLoad::TBackgroundLoad(TEditorControl *control, QByteArray utf8, const Korvex::TLoadedText &facts,
                                 QObject *parent)
    : QObject(parent), FControl(control), FRequested(facts.codepage), FCopy(std::move(utf8)), FCopyFacts(facts)
{
    // The copy's text is kept only in FCopy; the stored facts keep the rest.
    FCopyFacts.text = QByteArray();
}

TBackgroundLoad::~TBackgroundLoad()
{
    stopWorker();
    if (FLoader)
        FLoader->Release();
}

void TBackgroundLoad::stopWorker()
{
    {
        const std::lock_guard lock(FMutex);
        // Set under the mutex so the worker waiting in Begin cannot miss the wake-up.
        FStop = true;
    }
    FLoaderReady.notify_all();
    if (FWorker.joinable())
        FWorker.join();
}

void TBackgroundLoad::Start()
{
    Q_ASSERT(!FWorker.joinable());
    FWorker = std::thread([this] { run(); });
}

void TBackgroundLoad::run()
{
    Korvex::TBlockTextReader reader(FPath, FRequested);
    Korvex::TBlockTextReader::TSink sink;
    // Posts loader creation to the interface thread and waits; false, which ends the read, when no
    // loader was made or a stop came.
    sink.Begin = [this](qsizetype textSize) {
        QMetaObject::invokeMethod(this, [this, textSize] { createLoader(textSize); }, Qt::QueuedConnection);
        std::unique_lock lock(FMutex);
        FLoaderReady.wait(lock, [this] { return FLoaderAnswered || FStop; });
        return FLoader != nullptr && !FStop;
    };
    sink.Text = [this](QByteArrayView text) {
        // Only this thread touches the document until it is handed back.
        return FLoader->AddData(text.data(), text.size()) == 0 && !FStop;
    };
    sink.Progress = [this](qint64 done, qint64 total) {
        // Done 3 MiB of 8 MiB gives 37; exchange posts only when the percent changes.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent == FPosted.exchange(percent))
            return;
        QMetaObject::invokeMethod(
            this,
            [this, percent] {
                FPercent = percent;
                if (OnProgress)
                    OnProgress(percent);
            },
            Qt::QueuedConnection);
    };
    // An empty path means the copy constructor was used.
    Korvex::TLoadedText facts = FPath.isEmpty() ? feedCopy(sink) : reader.Read(sink, FStop);
    // No finish is posted; the destructor joins this thread.
    if (FStop && (FPath.isEmpty() || reader.Stopped()))
        return; // the owner is going away and waits for this thread
    if (!facts.ok && facts.error.isEmpty())
        facts.error = Korvex::Tr("Not enough memory to load the file");
    // Typing starts where the preview was: near the text's start. Filling left
    // the buffer's gap at the end, and moving it over the whole text here spares
    // the first keystroke that move on the interface thread.
    if (facts.ok && FLoader)
        FLoader->MoveGapTo(0);
    QMetaObject::invokeMethod(this, [this, facts] { finish(facts); }, Qt::QueuedConnection);
}

Korvex::TLoadedText TBackgroundLoad::feedCopy(const Korvex::TBlockTextReader::TSink &sink)
{
    // 8 MiB blocks: 20 MiB is fed as 8, 8 and 4, with progress after each.
    constexpr qsizetype kBlock = 8 << 20;
    Korvex::TLoadedText facts = FCopyFacts;
    const qsizetype size = FCopy.size();
    facts.ok = sink.Begin(size);
    for (qsizetype done = 0; facts.ok && done < size; done += kBlock) {
        const qsizetype n = std::min(kBlock, size - done);
        facts.ok = sink.Text(QByteArrayView(FCopy).sliced(done, n));
        sink.Progress(done + n, size);
    }
    FCopy = QByteArray();
    return facts;
}

void TBackgroundLoad::createLoader(qsizetype textSize)
{
    // No control or a stop gives a null loader, which makes Begin fail.
    ILoader *loader = FControl && !FStop ? FControl->CreateLoader(textSize) : nullptr;
    {
        const std::lock_guard lock(FMutex);
        FLoader = loader;
        FLoaderAnswered = true;
    }
    FLoaderReady.notify_all();
}

void TBackgroundLoad::finish(const Korvex::TLoadedText &facts)
{
    // Posting finish is the worker's last step, so this join returns at once.
    if (FWorker.joinable())
        FWorker.join();
    Korvex::TLoadedText result = facts;
    // A successful read with the control gone or no loader is still reported as a failure.
    if (result.ok && FControl && FLoader) {
        FControl->ShowLoaded(FLoader, result.breaks);
        // The control now holds the loader; nulling it keeps the destructor from releasing it.
        FLoader = nullptr;
    } else if (result.ok) {
        result.ok = false;
        result.error = Korvex::Tr("Not enough memory to load the file");
    }
    FPercent = 100;
    if (OnFinished)
        OnFinished(result);
}
