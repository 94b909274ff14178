#pragma once

#include "encodings/BlockTextReader.h"
#include "encodings/TextFile.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class ILoader;
class TEditorControl;

// Loads a whole file into a second Scintilla document on a worker thread while
// the control shows a preview, then shows that document in the control. The
// worker decodes the file block by block (TBlockTextReader) and feeds the
// document through its loader interface; only the interface thread touches the
// control. Destroying the object stops the worker and waits for it.
// The same road takes a copy of a text already decoded (a second window on a
// huge document), whose facts are known.
class TBackgroundLoad final : public QObject {
    Q_OBJECT

public:
    TBackgroundLoad(TEditorControl *control, const QString &path, int requestedCodepage, QObject *parent);
    TBackgroundLoad(TEditorControl *control, QByteArray utf8, const Korvex::TLoadedText &facts, QObject *parent);
    ~TBackgroundLoad() override;

    void Start();
    // 0..100.
    int Percent() const { return FPercent; }

    // On the interface thread, at most once per percent.
    std::function<void(int percent)> OnProgress;
    // Once: the text is shown in the control (facts.ok, without text), or the
    // load failed (facts.error). The object may be deleted from inside.
    std::function<void(const Korvex::TLoadedText &facts)> OnFinished;

private:
    void run();
    Korvex::TLoadedText feedCopy(const Korvex::TBlockTextReader::TSink &sink);
    void createLoader(qsizetype textSize);
    void finish(const Korvex::TLoadedText &facts);
    void stopWorker();

    QPointer<TEditorControl> FControl;
    const QString FPath;
    const int FRequested;
    // A copy's text and facts (FPath empty).
    QByteArray FCopy;
    Korvex::TLoadedText FCopyFacts;
    int FPercent = 0;
    std::thread FWorker;
    std::atomic<bool> FStop = false;
    std::atomic<int> FPosted = -1;
    // The document being filled: created on the interface thread when the worker
    // knows the text's size, then fed by the worker alone until it finishes.
    std::mutex FMutex;
    std::condition_variable FLoaderReady;
    ILoader *FLoader = nullptr;
    bool FLoaderAnswered = false;
};
