#pragma once

#include "encodings/TextFile.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Korvex {

// Reads previews of files on a worker thread, so a slow disk or a huge file never
// stops the window asking. Only the latest request is reported; earlier ones that
// finish later are dropped. Safe to destroy while a read is running.
class TPreviewReader : public QObject {
    Q_OBJECT
public:
    explicit TPreviewReader(QObject *parent = nullptr);
    ~TPreviewReader() override;

    void Request(const QString &path, int codepage);
    // Forgets what was asked: nothing is reported until the next request.
    void Cancel();
    bool IsPending() const { return FPending; }

signals:
    void Loaded(const QString &path, int codepage, const Korvex::TLoadedText &text);

private:
    struct TChannel;
    void deliver(quint64 id, const QString &path, int codepage, const TLoadedText &text);

    std::shared_ptr<TChannel> FChannel;
    quint64 FLatest = 0;
    bool FPending = false;
};

} // namespace Korvex
