#pragma once

// Repair of text that was decoded in the wrong code page once or twice
// ("РџСЂРёРІРµС‚" is UTF-8 read as 1251): the chain of at most two re-decodings
// among the common pages that reads most like Russian or English prose.

#include "encodings/LetterPairModel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace Korvex {

// One re-decoding: the text is written in one page and the bytes read in another.
struct TRedecodeStep {
    int encodeAs = 0;
    int decodeAs = 0;
    friend bool operator==(const TRedecodeStep &, const TRedecodeStep &) = default;
};

struct TEncodingRepair {
    bool improved = false;         // a chain reads better with a clear margin
    QByteArray text;               // the repaired text (UTF-8) when improved
    QList<TRedecodeStep> steps;    // in the order they apply
    double before = 0, after = 0;  // mean letter-pair log-probability
};

// The pages the repair tries; every ordered pair of two of them is one step.
const QList<int> &RepairCodepages();

// One step on UTF-8 text; false when the text has a character the first page
// lacks, the bytes are not valid in the second, or nothing changes.
bool ApplyRedecode(QByteArrayView utf8, TRedecodeStep step, QByteArray &out);

// Names what happened to the text, earliest misreading first:
// "Unicode (UTF-8) read as Cyrillic (Windows)".
QString DescribeRedecode(const QList<TRedecodeStep> &steps);

// Finds the best chain on the text (or, for a long text, on its lines that hold
// non-ASCII characters, up to a few kilobytes), then applies it to the whole text.
// Text without non-ASCII characters is never changed.
TEncodingRepair RepairTextEncoding(QByteArrayView utf8, const TLetterPairModel &model = TLetterPairModel::Shipped());

} // namespace Korvex
