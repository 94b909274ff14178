/*
 * Keeps the lines of an output page in a line store and turns them into display and copy text,
 * while batching change notices for the views. Every append goes through changed(), which starts a
 * single-shot timer only if it is not already running. So Flush fires at most FlushInterval ms
 * after the first unannounced line, however many follow, and then moves FShown up to the store's
 * count and emits Flushed. FShown is the boundary the views rely on: LineChanged is emitted only
 * for lines below it, and LastLine and AllTextUtf8 flush first so they see every line.
 */
#include "tools/OutputTreeModel.h"

#include <QFileInfo>

namespace {

// UTF-16 index of the character (code point) number `chars` of text; -1 past its end.
int Utf16Index(QStringView text, int chars)
{
    // A negative count has no position. Otherwise a surrogate pair counts as one character, so for
    // "a", an emoji and "b", chars 2 gives index 3 and chars 3 gives 4 (the text size). Chars 4
    // runs off the end with one left over and gives -1.
    if (chars < 0)
        return -1;
    int i = 0;
    for (; i < text.size() && chars > 0; --chars)
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return chars == 0 ? i : -1;
}

} // namespace

TOutputTreeModel::TOutputTreeModel(QObject *parent)
    : QObject(parent)
{
    // Single-shot and never restarted while active, so a steady stream of appends cannot keep
    // postponing the batch.
    FFlushTimer.setSingleShot(true);
    FFlushTimer.setInterval(FlushInterval);
    connect(&FFlushTimer, &QTimer::timeout, this, &TOutputTreeModel::Flush);
}

// Setting the same mode again emits nothing; a real change alters the text of every match line,
// hence DisplayChanged rather than Flushed.
void TOutputTreeModel::SetSearchOutput(bool on)
{
    if (FSearchOutput == on)
        return;
    FSearchOutput = on;
    emit DisplayChanged();
}

void TOutputTreeModel::changed()
{
    if (!FFlushTimer.isActive())
        FFlushTimer.start();
}

void TOutputTreeModel::AddText(const QString &text)
{
    // The store keeps UTF-8, so QString input is encoded once here and decoded again only when a
    // line is displayed.
    AddTextUtf8(text.toUtf8());
}

void TOutputTreeModel::AddTextUtf8(QByteArrayView utf8)
{
    FStore.AddText(utf8);
    changed();
}

void TOutputTreeModel::AddMatch(const QString &file, const QString &text, int length, int column, int line,
                                int textColumn)
{
    // The store takes line, column and length in the reverse order of this method's parameters.
    AddMatchUtf8(file, text.toUtf8(), length, column, line, textColumn);
}

void TOutputTreeModel::AddMatchUtf8(const QString &file, QByteArrayView utf8, int length, int column, int line,
                                    int textColumn)
{
    FStore.AddMatch(file, utf8, line, column, length, textColumn);
    changed();
}

void TOutputTreeModel::BeginGroup(const QString &file, const QString &caption)
{
    FStore.BeginGroup(file, caption.toUtf8());
    changed();
}

// Does nothing on an empty store. A line not yet announced needs no LineChanged, since the next
// Flushed covers it with its new text.
void TOutputTreeModel::ReplaceLastText(QByteArrayView utf8)
{
    const std::uint32_t count = FStore.LineCount();
    if (!count)
        return;
    FStore.ReplaceLastText(utf8);
    if (count - 1 < FShown)
        emit LineChanged(count - 1);
}

// FShown goes back to 0 so the next appended line is announced as new from index 0, and Reset
// tells views to drop everything they hold.
void TOutputTreeModel::Clear()
{
    FFlushTimer.stop();
    FStore.Clear();
    FShown = 0;
    emit Reset();
}

// Also called directly, so it stops a pending timer; with no new lines it emits nothing.
void TOutputTreeModel::Flush()
{
    FFlushTimer.stop();
    if (FStore.LineCount() == FShown)
        return;
    FShown = FStore.LineCount();
    emit Flushed();
}

QString TOutputTreeModel::DisplayText(std::uint32_t line) const
{
    return DisplayText(line, -1, nullptr, nullptr);
}

// Outputs start as "no match" and stay so for out-of-range lines, text lines and lines outside
// search mode. In search mode a match line gets a location prefix, and the match offset is counted
// in code points from the excerpt's first column. For example, column 15 with textColumn 10 puts
// the match at character 5 of the stored text; the UTF-16 start is then shifted by the prefix
// length.
QString TOutputTreeModel::DisplayText(std::uint32_t line, int maxChars, int *matchStart, int *matchLength) const
{
    if (matchStart)
        *matchStart = -1;
    if (matchLength)
        *matchLength = 0;
    if (line >= FStore.LineCount())
        return QString();
    QByteArrayView bytes = FStore.Text(line);
    // A character takes at most four bytes: a megabyte line is not decoded to paint a row.
    if (maxChars >= 0 && bytes.size() > qsizetype(maxChars) * 4)
        bytes = bytes.first(qsizetype(maxChars) * 4);
    QString text = QString::fromUtf8(bytes);
    if (FSearchOutput && FStore.Kind(line) == TOutputLineStore::lkMatch) {
        // Under a group the group line names the file in full; its matches show the name alone.
        QString file = FStore.File(line);
        if (FStore.ParentOf(line) != NoLine)
            file = QFileInfo(file).fileName();
        const int column = FStore.Column(line);
        const int length = FStore.Length(line);
        const QString prefix =
            QStringLiteral("%1(%2, %3, %4): ").arg(file).arg(FStore.Line(line)).arg(column).arg(length);
        if (matchStart) {
            const int start = Utf16Index(text, column - FStore.TextColumn(line));
            if (start >= 0) {
                int size = Utf16Index(QStringView(text).mid(start), length);
                if (size < 0)
                    size = int(text.size()) - start; // an excerpt may cut a long match
                *matchStart = int(prefix.size()) + start;
                if (matchLength)
                    *matchLength = size;
            }
        }
        text.prepend(prefix);
    }
    // maxChars is applied after the prefix is added, so it bounds the whole row; a match that now
    // starts past the end is reported as none.
    if (maxChars >= 0 && text.size() > maxChars)
        text.truncate(maxChars);
    if (matchStart && *matchStart >= text.size())
        *matchStart = -1;
    return text;
}

// An out-of-range line gives a default-constructed record.
TOutputNodeData TOutputTreeModel::Record(std::uint32_t line) const
{
    TOutputNodeData rec;
    if (line >= FStore.LineCount())
        return rec;
    rec.File = FStore.File(line);
    rec.Line = FStore.Line(line);
    rec.Column = FStore.Column(line);
    rec.Length = FStore.Length(line);
    rec.Text = QString::fromUtf8(FStore.Text(line));
    rec.TextColumn = FStore.TextColumn(line);
    rec.Group = FStore.Kind(line) == TOutputLineStore::lkGroup;
    return rec;
}

// Flushes first so lines appended in the current batch count; an empty page gives NoLine.
std::uint32_t TOutputTreeModel::LastLine()
{
    Flush();
    return FShown ? FShown - 1 : NoLine;
}

QByteArray TOutputTreeModel::AllTextUtf8()
{
    Flush();
    QByteArray all;
    // Three extra bytes per line cover the optional tab and the CR LF.
    all.reserve(qsizetype(FStore.TextBytes() + FStore.LineCount() * 3));
    for (std::uint32_t line = 0; line < FStore.LineCount(); ++line) {
        // Lines that have a parent get one tab. Match lines in search mode use the full display
        // text so the copy reads like the list; every other line copies its stored bytes without
        // decoding.
        if (FStore.ParentOf(line) != NoLine)
            all += '\t';
        if (FSearchOutput && FStore.Kind(line) == TOutputLineStore::lkMatch)
            all += DisplayText(line).toUtf8();
        else
            all += FStore.Text(line);
        all += "\r\n";
    }
    return all;
}
