#include "encodings/PreviewReader.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

namespace Korvex {

// The worker reports through this while the reader lives; the reader clears it
// under the lock when it goes, so a late worker never touches a dead object.
struct TPreviewReader::TChannel {
    QMutex mutex;
    TPreviewReader *owner = nullptr;
};

TPreviewReader::TPreviewReader(QObject *parent)
    : QObject(parent)
    , FChannel(std::make_shared<TChannel>())
{
    FChannel->owner = this;
}

TPreviewReader::~TPreviewReader()
{
    QMutexLocker lock(&FChannel->mutex);
    FChannel->owner = nullptr;
}

void TPreviewReader::Request(const QString &path, int codepage)
{
    const quint64 id = ++FLatest;
    FPending = true;
    QThreadPool::globalInstance()->start([channel = FChannel, id, path, codepage] {
        const TLoadedText text = LoadPreviewText(path, codepage);
        QMutexLocker lock(&channel->mutex);
        if (TPreviewReader *owner = channel->owner)
            QMetaObject::invokeMethod(
                owner, [owner, id, path, codepage, text] { owner->deliver(id, path, codepage, text); },
                Qt::QueuedConnection);
    });
}

void TPreviewReader::Cancel()
{
    ++FLatest;
    FPending = false;
}

void TPreviewReader::deliver(quint64 id, const QString &path, int codepage, const TLoadedText &text)
{
    if (id != FLatest)
        return;
    FPending = false;
    emit Loaded(path, codepage, text);
}

} // namespace Korvex
