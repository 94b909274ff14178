/*
 * Ranks the code pages a file may be in by how likely a letter-pair model finds its text in each.
 * Samples come from a buffer or from the file, either as one whole piece or as start, middle and
 * end pieces at even offsets. For each page, RankEncodings aligns each piece's start, trims a cut
 * last character, decodes the piece to UTF-8 and divides the summed log-probability by the bytes
 * read. Candidates are sorted by that score, with ties broken by current and detected page, and
 * are given percentages relative to the best; the first piece also supplies the preview lines.
 */
#include "encodings/EncodingCandidates.h"

#include "encodings/Codepage.h"
#include "platform/ReadableFile.h"
#include "platform/Tr.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace Korvex {

namespace {

// Preview lines are cut to this many characters, and firstLines decodes at most four bytes per
// character of count such lines.
constexpr qsizetype kPreviewLineChars = 160;

// A piece from inside the file may start in the middle of a character: for
// UTF-8 the stray continuation bytes are dropped, for UTF-16 the offsets are
// even already. The start of the file loses its byte-order mark.
QByteArrayView alignedPart(QByteArrayView part, bool atStart, int codepage)
{
    // Only the first piece can begin with a byte-order mark, and only the mark of the page being
    // tried is removed.
    if (atStart) {
        if (codepage == cpUtf8 && HasUtf8Mark(part))
            return part.sliced(3);
        if ((codepage == cpUtf16LE || codepage == cpUtf16BE) && ReadUtf16Mark(part) == codepage)
            return part.sliced(2);
        return part;
    }
    if (codepage == cpUtf8) {
        qsizetype skip = 0;
        while (skip < 3 && skip < part.size() && (uchar(part[skip]) & 0xC0) == 0x80)
            ++skip;
        return part.sliced(skip);
    }
    return part;
}

// UTF-8 of a piece read in a page. A UTF-8 piece keeps invalid bytes, which the
// model scores as stand-ins; a piece cut inside its last character loses it.
QByteArray decodePart(QByteArrayView part, int codepage, bool last)
{
    // Only the last piece ends where the file ends, so only earlier pieces are trimmed. A lead
    // byte too close to the end, such as E2 followed by a single byte, is dropped together with
    // what follows it.
    if (codepage == cpUtf8 && !last) {
        qsizetype lead = part.size() - 1;
        while (lead >= 0 && part.size() - lead <= 3 && (uchar(part[lead]) & 0xC0) == 0x80)
            --lead;
        if (lead >= 0) {
            const uchar c = uchar(part[lead]);
            const qsizetype need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (part.size() - lead < need)
                part = part.first(lead);
        }
    }
    return DecodeToUtf8(part, codepage);
}

QStringList firstLines(const QByteArray &utf8, int count)
{
    QStringList lines;
    const QString text = QString::fromUtf8(utf8.left(count * kPreviewLineChars * 4));
    qsizetype start = 0;
    while (lines.size() < count && start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        lines.append(text.mid(start, std::min<qsizetype>(end - start, kPreviewLineChars)));
        // A CR LF pair ends one line, and so does a lone CR or LF, so "a\r\n\nb" gives "a", "" and
        // "b".
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace

TCandidateSamples SamplesOfBytes(const QByteArray &bytes, qsizetype sampleSize)
{
    TCandidateSamples s;
    s.ok = true;
    s.fileSize = bytes.size();
    // Up to three samples' worth, the whole buffer is one piece; beyond that there are three
    // pieces at even offsets, and the last takes the rest. Example: sampleSize 1000 and 10001
    // bytes give pieces at 0, 4500 and 9000, and the last is 1001 bytes long.
    if (bytes.size() <= 3 * sampleSize) {
        s.parts.append(bytes);
        return s;
    }
    const qsizetype middle = (bytes.size() / 2 - sampleSize / 2) & ~qsizetype(1);
    const qsizetype end = (bytes.size() - sampleSize) & ~qsizetype(1);
    s.parts = {bytes.first(sampleSize), bytes.sliced(middle, sampleSize), bytes.sliced(end)};
    return s;
}

TCandidateSamples ReadCandidateSamples(const QString &path, qsizetype sampleSize)
{
    TCandidateSamples s;
    const TReadableCheck check = CheckReadableFile(path);
    if (!check) {
        s.error = check.error;
        return s;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        s.error = Tr("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return s;
    }
    // The pieces match those SamplesOfBytes gives for the same content: one whole piece up to
    // three samples' worth, otherwise the start, middle and end pieces.
    s.fileSize = file.size();
    // Offsets stay even so that UTF-16 units are read whole.
    QList<qint64> offsets{0};
    qsizetype length = sampleSize;
    if (s.fileSize > 3 * sampleSize) {
        offsets.append((s.fileSize / 2 - sampleSize / 2) & ~qint64(1));
        offsets.append((s.fileSize - sampleSize) & ~qint64(1));
    } else {
        length = qsizetype(s.fileSize);
    }
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        const qint64 offset = offsets[i];
        if (!file.seek(offset)) {
            s.error = Tr("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString());
            return s;
        }
        // The last piece runs to the end of the file; the middle one may start where
        // it does and still takes only its own length.
        const qint64 want = offsets.size() > 1 && i + 1 == offsets.size() ? s.fileSize - offset : length;
        QByteArray part = file.read(want);
        if (part.isNull() && length > 0) {
            s.error = Tr("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString());
            return s;
        }
        s.parts.append(part);
    }
    s.ok = true;
    return s;
}

QList<int> CandidateCodepages(int currentCodepage)
{
    QList<int> pages;
    for (int cp : {1251, 866, 20866, int(cpUtf8), int(cpUtf16LE), int(cpUtf16BE), 1252, 28595, 10007}) {
        // The UTF-8 and UTF-16 pages are always offered; the others only when IsCodepageSupported
        // accepts them.
        if (cp == cpUtf8 || cp == cpUtf16LE || cp == cpUtf16BE || IsCodepageSupported(cp))
            pages.append(cp);
    }
    // The document's current page is added at the end when it is a real, supported page not
    // already listed, so that it is ranked too.
    if (currentCodepage != cpNone && currentCodepage != cpAutoselect && !pages.contains(currentCodepage)
        && IsCodepageSupported(currentCodepage))
        pages.append(currentCodepage);
    return pages;
}

QList<TEncodingCandidate> RankEncodings(const TCandidateSamples &samples, int currentCodepage, int previewLines,
                                        const TLetterPairModel &model)
{
    QList<TEncodingCandidate> list;
    if (!samples.ok)
        return list;
    QByteArray all;
    for (const QByteArray &part : samples.parts)
        all += part;
    const int detected = DetectCyrillicCodepage(all);
    const QList<int> pages = CandidateCodepages(currentCodepage);
    QList<int> priority;
    // priority runs parallel to pages: 0 for the current page, 1 for the detected one and 2 for
    // the rest. It only breaks ties in score.
    for (const int cp : pages)
        priority.append(cp == currentCodepage ? 0 : cp == detected ? 1 : 2);

    for (const int cp : pages) {
        TEncodingCandidate c;
        c.codepage = cp;
        double logProb = 0;
        qsizetype bytes = 0;
        for (qsizetype i = 0; i < samples.parts.size(); ++i) {
            const QByteArrayView part = alignedPart(samples.parts[i], i == 0, cp);
            const QByteArray text = decodePart(part, cp, i + 1 == samples.parts.size());
            logProb += model.ScoreUtf8(text).logProb;
            bytes += part.size();
            if (i == 0)
                c.firstLines = firstLines(text, previewLines);
        }
        // Per byte, so pages that read the same bytes as fewer characters compare fairly.
        c.score = bytes ? logProb / double(bytes) : 0.0;
        list.append(c);
    }
    // stable_sort keeps the order of CandidateCodepages among candidates equal in both score and
    // priority.
    std::stable_sort(list.begin(), list.end(), [&](const TEncodingCandidate &a, const TEncodingCandidate &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return priority[pages.indexOf(a.codepage)] < priority[pages.indexOf(b.codepage)];
    });
    const double best = list.isEmpty() ? 0 : list.first().score;
    // The percent is the probability ratio to the best candidate, which gets 100: a score 0.1
    // lower per byte gives exp(-0.1) ≈ 0.905, which is shown as 90.
    for (TEncodingCandidate &c : list)
        c.percent = int(std::lround(100.0 * std::exp(c.score - best)));
    return list;
}

} // namespace Korvex
