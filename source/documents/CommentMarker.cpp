#include "documents/CommentMarker.h"

namespace Korvex {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSpace(char c) { return isBlank(c) || c == '\r' || c == '\n'; }

// A marker's blanks are for looks: "<!-- " also recognises "<!--abc".
QByteArray trimmed(const QByteArray &s) { return s.trimmed(); }

// The length of a marker found at pos: the whole marker, else its trimmed form, else 0.
qsizetype markerAt(QByteArrayView text, qsizetype pos, const QByteArray &marker)
{
    if (marker.isEmpty())
        return 0;
    if (text.sliced(pos).startsWith(marker))
        return marker.size();
    const QByteArray core = trimmed(marker);
    return !core.isEmpty() && text.sliced(pos).startsWith(core) ? core.size() : 0;
}

// The length of a marker ending at end (exclusive), as markerAt.
qsizetype markerBefore(QByteArrayView text, qsizetype end, const QByteArray &marker)
{
    if (marker.isEmpty())
        return 0;
    const QByteArrayView head = text.first(end);
    if (head.endsWith(marker))
        return marker.size();
    const QByteArray core = trimmed(marker);
    return !core.isEmpty() && head.endsWith(core) ? core.size() : 0;
}

} // namespace

TCommentMarker::TCommentMarker(const QString &marker)
{
    const QByteArray utf8 = marker.toUtf8();
    const qsizetype bar = utf8.indexOf('|');
    FBlock = bar >= 0;
    FStart = FBlock ? utf8.left(bar) : utf8;
    if (FBlock)
        FEnd = utf8.mid(bar + 1);
}

TCommentMarker::TResult TCommentMarker::Apply(QByteArrayView text, TCommentMode mode) const
{
    if (IsEmpty())
        return {text.toByteArray(), 0};
    return FBlock ? applyBlock(text, mode) : applyLines(text, mode);
}

TCommentMarker::TResult TCommentMarker::applyBlock(QByteArrayView text, TCommentMode mode) const
{
    // Commented when the text without outer blanks starts with the start marker
    // and ends with the end marker; decided once for both, so a marker inside
    // the text (a string, a nested comment) is never taken out alone.
    qsizetype first = 0, last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    const QByteArrayView inner = text.sliced(first, last - first);
    const qsizetype startLen = markerAt(inner, 0, FStart);
    const qsizetype endLen = startLen ? markerBefore(inner.sliced(startLen), inner.size() - startLen, FEnd) : 0;
    const bool commented = startLen > 0 && (FEnd.isEmpty() || endLen > 0);

    if (commented && mode != TCommentMode::cmComment) {
        QByteArray out = text.first(first).toByteArray();
        out += inner.sliced(startLen, inner.size() - startLen - endLen);
        out += text.sliced(last);
        return {out, -startLen};
    }
    if (mode == TCommentMode::cmUncomment)
        return {text.toByteArray(), 0};
    return {FStart + text.toByteArray() + FEnd, FStart.size()};
}

TCommentMarker::TResult TCommentMarker::applyLines(QByteArrayView text, TCommentMode mode) const
{
    QByteArray out;
    out.reserve(text.size() + FStart.size() * 8);
    qsizetype firstShift = 0;
    bool firstLine = true;
    qsizetype pos = 0;
    do {
        qsizetype end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < text.size())
            next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
        const QByteArrayView line = text.sliced(pos, end - pos);
        // Commented only when the marker opens the line after its indentation:
        // "//" inside "http://x" is text.
        qsizetype indent = 0;
        while (indent < line.size() && isBlank(line[indent]))
            ++indent;
        const qsizetype found = line.sliced(indent).startsWith(FStart) ? FStart.size() : 0;
        qsizetype shift = 0;
        if (found && mode != TCommentMode::cmComment) {
            out += line.first(indent);
            out += line.sliced(indent + found);
            shift = -found;
        } else if (mode != TCommentMode::cmUncomment) {
            out += FStart;
            out += line;
            shift = FStart.size();
        } else {
            out += line;
        }
        out += text.sliced(end, next - end);
        if (firstLine)
            firstShift = shift;
        firstLine = false;
        pos = next;
    } while (pos < text.size());
    return {out, firstShift};
}

} // namespace Korvex
