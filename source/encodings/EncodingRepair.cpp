#include "encodings/EncodingRepair.h"

#include "encodings/Codepage.h"
#include "encodings/Utf8Scan.h"
#include "platform/Tr.h"

#include <algorithm>

namespace Korvex {

namespace {

using LetterPairScore = TLetterPairModel::TScore;

// How much better, in mean log-probability per letter pair, a chain must read
// than the text as it stands: real text with a rare pair must not move. A
// chain of two steps has more ways to fit by chance, so it must do better.
constexpr double kMargin[] = {0.75, 1.25};
// The gain over the whole text, so that a word or two is not changed on the
// strength of three pairs.
constexpr double kMinTotalGain = 10.0;
// The part of a long text a chain is chosen on.
constexpr qsizetype kSampleBytes = 8 * 1024;

bool hasNonAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (uchar(c) >= 0x80)
            return true;
    }
    return false;
}

// The lines that hold non-ASCII bytes, up to the sample size: ASCII lines read
// the same in every page tried and only dilute the difference.
QByteArray sampleOf(QByteArrayView utf8)
{
    if (utf8.size() <= kSampleBytes)
        return utf8.toByteArray();
    QByteArray sample;
    qsizetype start = 0;
    while (start < utf8.size() && sample.size() < kSampleBytes) {
        qsizetype end = utf8.indexOf('\n', start);
        end = end < 0 ? utf8.size() : end + 1;
        QByteArrayView line = utf8.sliced(start, end - start);
        if (hasNonAscii(line)) {
            if (line.size() > kSampleBytes) {
                // One huge line: cut it between characters.
                qsizetype cut = kSampleBytes;
                while (cut > 0 && (uchar(line[cut]) & 0xC0) == 0x80)
                    --cut;
                line = line.first(cut);
            }
            sample += line;
        }
        start = end;
    }
    return sample;
}

struct TChain {
    QList<TRedecodeStep> steps;
    LetterPairScore score;
};

} // namespace

const QList<int> &RepairCodepages()
{
    static const QList<int> pages = [] {
        QList<int> list;
        for (int cp : {int(cpUtf8), 1251, 866, 20866, 1252, 28595, 10007})
            if (cp == cpUtf8 || IsCodepageSupported(cp))
                list.append(cp);
        return list;
    }();
    return pages;
}

bool ApplyRedecode(QByteArrayView utf8, TRedecodeStep step, QByteArray &out)
{
    const TEncodedBytes encoded = EncodeFromUtf8(utf8, step.encodeAs);
    if (encoded.unrepresentable)
        return false;
    if (step.decodeAs == cpUtf8) {
        if (!ScanUtf8(encoded.bytes).valid)
            return false;
        out = encoded.bytes;
    } else {
        out = DecodeToUtf8(encoded.bytes, step.decodeAs);
    }
    return out != utf8;
}

QString DescribeRedecode(const QList<TRedecodeStep> &steps)
{
    const auto name = [](int codepage) {
        const TCodepageInfo *info = FindCodepage(codepage);
        return info && !info->description.isEmpty() ? info->description : QString::number(codepage);
    };
    // The last step undoes the first misreading.
    QString text;
    for (qsizetype i = steps.size() - 1; i >= 0; --i) {
        const QString step = Tr("%1 read as %2").arg(name(steps[i].decodeAs), name(steps[i].encodeAs));
        text = text.isEmpty() ? step : Tr("%1, then %2").arg(text, step);
    }
    return text;
}

TEncodingRepair RepairTextEncoding(QByteArrayView utf8, const TLetterPairModel &model)
{
    TEncodingRepair result;
    if (!hasNonAscii(utf8))
        return result;
    const QByteArray sample = sampleOf(utf8);
    const TLetterPairModel::TScore before = model.ScoreUtf8(sample);
    result.before = before.Mean();

    QList<TRedecodeStep> steps;
    for (int from : RepairCodepages())
        for (int to : RepairCodepages())
            if (from != to)
                steps.append({from, to});

    QList<TChain> chains;
    QByteArray once, twice;
    for (const TRedecodeStep &first : steps) {
        if (!ApplyRedecode(sample, first, once))
            continue;
        chains.append({{first}, model.ScoreUtf8(once)});
        for (const TRedecodeStep &second : steps) {
            // Undoing the first step, or repeating it backwards, leads nowhere new.
            if (second.encodeAs == first.decodeAs && second.decodeAs == first.encodeAs)
                continue;
            if (ApplyRedecode(once, second, twice))
                chains.append({{first, second}, model.ScoreUtf8(twice)});
        }
    }
    // Best first; a shorter chain wins a tie, so a simple misreading is named as such.
    std::stable_sort(chains.begin(), chains.end(), [](const TChain &a, const TChain &b) {
        const double sa = a.score.Mean(), sb = b.score.Mean();
        return sa != sb ? sa > sb : a.steps.size() < b.steps.size();
    });

    // The sample may hold only part of the text's characters: the first chains
    // that clear the margin are tried on the whole text until one applies.
    int tries = 0;
    for (const TChain &chain : chains) {
        const double gain = chain.score.Mean() - result.before;
        if (gain < kMargin[chain.steps.size() - 1]
            || gain * double(std::min(before.pairs, chain.score.pairs)) < kMinTotalGain)
            continue;
        if (++tries > 8)
            break;
        QByteArray text = utf8.toByteArray();
        bool ok = true;
        for (const TRedecodeStep &step : chain.steps) {
            QByteArray next;
            if (!ApplyRedecode(text, step, next)) {
                ok = false;
                break;
            }
            text = std::move(next);
        }
        if (!ok)
            continue;
        result.improved = true;
        result.text = std::move(text);
        result.steps = chain.steps;
        result.after = chain.score.Mean();
        break;
    }
    return result;
}

} // namespace Korvex
