#pragma once

// The likely code pages of a file, best first, for "Reopen With...": each read
// with the letter-pair model, so the user can compare the first lines side by side.

#include "encodings/LetterPairModel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Korvex {

// What is judged of a file: all of it when small, else pieces from its start,
// middle and end.
struct TCandidateSamples {
    bool ok = false;
    QString error;           // names the file
    QList<QByteArray> parts; // the first starts at offset 0
    qint64 fileSize = 0;
};

// The most read from each of the three places of a large file.
constexpr qsizetype CandidateSampleSize = 16 * 1024;

// Regular files only (a FIFO or device is refused before it is opened).
TCandidateSamples ReadCandidateSamples(const QString &path, qsizetype sampleSize = CandidateSampleSize);
TCandidateSamples SamplesOfBytes(const QByteArray &bytes, qsizetype sampleSize = CandidateSampleSize);

struct TEncodingCandidate {
    int codepage = 0;
    double score = 0;      // mean log-probability per byte of the samples
    int percent = 0;       // how it reads against the best (100)
    QStringList firstLines; // the start of the file read this way
};

// The pages offered: 1251, 866, KOI8-R, UTF-8, UTF-16 LE/BE, 1252, ISO 8859-5,
// Mac Cyrillic, and the current one when it is none of those.
QList<int> CandidateCodepages(int currentCodepage);

// Every candidate page scored on the samples, best first; equal scores keep the
// current page first, then the one Cyrillic detection picks, then list order.
QList<TEncodingCandidate> RankEncodings(const TCandidateSamples &samples, int currentCodepage,
                                        int previewLines = 3, const TLetterPairModel &model = TLetterPairModel::Shipped());

} // namespace Korvex
