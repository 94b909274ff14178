/*
 * Stores a page's lines by appending only. store copies each text into a shared chunk, or into a
 * chunk of its own above the size limit, and append adds the line record and counts it either as a
 * child of the open group or as a top-level row. The extra word of each record packs the kind into
 * its top two bits and an index into FMatches or FGroups into the rest, and every accessor unpacks
 * it that way. FTop is built on the first BeginGroup; until then row and line numbers are the
 * same.
 */
#include "tools/OutputLineStore.h"

#include <algorithm>
#include <cstring>

namespace {

// Texts share chunks of this size; a longer line gets a chunk of its own.
constexpr std::uint32_t ChunkSize = 4u << 20;
// A line longer than 64 KiB is copied into a chunk of exactly its size, so a few huge lines do not
// each leave the tail of a 4 MiB shared chunk unused.
constexpr std::uint32_t OwnChunkAbove = 64u << 10;
// The top two bits of the extra word hold the kind, which leaves 30 bits for the match or group
// index.
constexpr std::uint32_t KindShift = 30;
constexpr std::uint32_t IndexMask = (1u << KindShift) - 1;

// Static, so File can return a reference for text lines that outlives the call.
const QString EmptyName;

} // namespace

TOutputLineStore::TOutputLineStore() = default;
TOutputLineStore::~TOutputLineStore() = default;

void TOutputLineStore::Clear()
{
    // Swapping with empty vectors gives the memory back; clear() would keep it.
    std::deque<TLineRec>().swap(FLines);
    std::deque<TMatchRec>().swap(FMatches);
    std::vector<TGroupRec>().swap(FGroups);
    std::deque<std::uint32_t>().swap(FTop);
    std::vector<TChunk>().swap(FChunks);
    FFiles.clear();
    FFileIds.clear();
    FOpenGroup = NoLine;
    // With FShared reset, the next short line opens a fresh shared chunk instead of indexing the
    // freed vector.
    FShared = NoLine;
    FTextBytes = 0;
}

void TOutputLineStore::store(QByteArrayView utf8, TLineRec &rec)
{
    const auto size = std::uint32_t(std::min<qsizetype>(utf8.size(), 0xFFFFFFFF));
    rec.size = size;
    FTextBytes += size;
    // Empty text takes no chunk space, and Text checks the size first, so chunk 0 is never read
    // even when no chunk exists.
    if (size == 0) {
        rec.chunk = 0;
        rec.offset = 0;
        return;
    }
    if (size > OwnChunkAbove) {
        TChunk own;
        own.data.reset(new char[size]);
        own.size = own.used = size;
        std::memcpy(own.data.get(), utf8.data(), size);
        FChunks.push_back(std::move(own));
        rec.chunk = std::uint32_t(FChunks.size() - 1);
        rec.offset = 0;
        return;
    }
    // A new shared chunk starts when none exists or the current one lacks room. For example, with
    // 100 bytes left, a 200-byte line goes to a new chunk and those 100 bytes stay unused.
    if (FShared == NoLine || ChunkSize - FChunks[FShared].used < size) {
        TChunk chunk;
        chunk.data.reset(new char[ChunkSize]);
        chunk.size = ChunkSize;
        FChunks.push_back(std::move(chunk));
        FShared = std::uint32_t(FChunks.size() - 1);
    }
    TChunk &chunk = FChunks[FShared];
    std::memcpy(chunk.data.get() + chunk.used, utf8.data(), size);
    rec.chunk = FShared;
    rec.offset = chunk.used;
    chunk.used += size;
}
std::uint32_t TOutputLineStore::append(QByteArrayView utf8, std::uint32_t extra)
{
    TLineRec rec{};
    rec.extra = extra;
    store(utf8, rec);
    const auto index = std::uint32_t(FLines.size());
    FLines.push_back(rec);
    // The open group's record is found through the index packed in the group line's extra word.
    // Its children are not listed in FTop, so only their count grows.
    if (FOpenGroup != NoLine)
        ++FGroups[FLines[FOpenGroup].extra & IndexMask].childCount;
    else if (!FGroups.empty())
        FTop.push_back(index);
    return index;
}

std::int32_t TOutputLineStore::fileId(const QString &file)
{
    // Each distinct path is stored once, and its id is its position in FFiles, which matches and
    // groups share.
    const auto it = FFileIds.constFind(file);
    if (it != FFileIds.cend())
        return *it;
    const auto id = std::int32_t(FFiles.size());
    FFiles << file;
    FFileIds.insert(file, id);
    return id;
}

std::uint32_t TOutputLineStore::AddText(QByteArrayView utf8)
{
    return append(utf8, std::uint32_t(lkText) << KindShift);
}

std::uint32_t TOutputLineStore::AddMatch(const QString &file, QByteArrayView utf8, int line, int column, int length,
                                         int textColumn)
{
    FMatches.push_back({fileId(file), line, column, length, textColumn});
    return append(utf8, (std::uint32_t(lkMatch) << KindShift) | std::uint32_t(FMatches.size() - 1));
}

std::uint32_t TOutputLineStore::BeginGroup(const QString &file, QByteArrayView utf8)
{
    // Closing any open group first makes the new group line a top-level row rather than a child of
    // the previous group.
    FOpenGroup = NoLine;
    if (FGroups.empty()) {
        // From now on top-level rows and lines differ: list the rows so far.
        FTop.resize(FLines.size());
        for (std::uint32_t i = 0; i < FTop.size(); ++i)
            FTop[i] = i;
    }
    const auto line = std::uint32_t(FLines.size());
    FGroups.push_back({fileId(file), line, std::uint32_t(FTop.size()), 0});
    // append sees FOpenGroup as NoLine here, so the group line itself lands in FTop and not in a
    // child count; the group is opened only afterwards.
    append(utf8, (std::uint32_t(lkGroup) << KindShift) | std::uint32_t(FGroups.size() - 1));
    FOpenGroup = line;
    return line;
}

void TOutputLineStore::ReplaceLastText(QByteArrayView utf8)
{
    if (FLines.empty())
        return;
    TLineRec &rec = FLines.back();
    FTextBytes -= rec.size;
    // A line that is still the last one in its chunk is rewritten where it stands.
    if (rec.size && rec.chunk == FShared && rec.offset + rec.size == FChunks[FShared].used)
        FChunks[FShared].used = rec.offset;
    // store leaves extra untouched, so the kind and match data stay. Text that was not last in its
    // chunk stays behind as unused bytes, and the new text is stored afresh.
    store(utf8, rec);
}

std::uint32_t TOutputLineStore::TopCount() const
{
    return FGroups.empty() ? LineCount() : std::uint32_t(FTop.size());
}

std::uint32_t TOutputLineStore::TopLine(std::uint32_t row) const
{
    return FGroups.empty() ? row : FTop[row];
}

std::uint32_t TOutputLineStore::TopRowOf(std::uint32_t line) const
{
    if (FGroups.empty())
        return line;
    // FTop ascends because lines are only appended, so a binary search finds the row. A child line
    // is not in FTop and yields NoLine.
    const auto it = std::lower_bound(FTop.begin(), FTop.end(), line);
    return it != FTop.end() && *it == line ? std::uint32_t(it - FTop.begin()) : NoLine;
}

std::uint32_t TOutputLineStore::ChildCount(std::uint32_t line) const
{
    return Kind(line) == lkGroup ? FGroups[FLines[line].extra & IndexMask].childCount : 0;
}

std::uint32_t TOutputLineStore::ParentOf(std::uint32_t line) const
{
    if (FGroups.empty())
        return NoLine;
    // Groups are in line order: lower_bound finds the first group at or after line, and the one
    // before it is the last group that starts earlier.
    auto it = std::lower_bound(FGroups.begin(), FGroups.end(), line,
                               [](const TGroupRec &g, std::uint32_t l) { return g.line < l; });
    if (it == FGroups.begin())
        return NoLine;
    --it;
    return line <= it->line + it->childCount ? it->line : NoLine;
}

TOutputLineStore::TKind TOutputLineStore::Kind(std::uint32_t line) const
{
    return TKind(FLines[line].extra >> KindShift);
}

QByteArrayView TOutputLineStore::Text(std::uint32_t line) const
{
    const TLineRec &rec = FLines[line];
    if (!rec.size)
        return {};
    return QByteArrayView(FChunks[rec.chunk].data.get() + rec.offset, rec.size);
}

const QString &TOutputLineStore::File(std::uint32_t line) const
{
    const std::uint32_t extra = FLines[line].extra;
    switch (TKind(extra >> KindShift)) {
    case lkMatch: return FFiles[FMatches[extra & IndexMask].file];
    case lkGroup: return FFiles[FGroups[extra & IndexMask].file];
    case lkText: break;
    }
    return EmptyName;
}

int TOutputLineStore::Line(std::uint32_t line) const
{
    const std::uint32_t extra = FLines[line].extra;
    return TKind(extra >> KindShift) == lkMatch ? FMatches[extra & IndexMask].line : -1;
}

int TOutputLineStore::Column(std::uint32_t line) const
{
    const std::uint32_t extra = FLines[line].extra;
    return TKind(extra >> KindShift) == lkMatch ? FMatches[extra & IndexMask].column : -1;
}

int TOutputLineStore::Length(std::uint32_t line) const
{
    const std::uint32_t extra = FLines[line].extra;
    return TKind(extra >> KindShift) == lkMatch ? FMatches[extra & IndexMask].length : -1;
}

int TOutputLineStore::TextColumn(std::uint32_t line) const
{
    const std::uint32_t extra = FLines[line].extra;
    // Lines that are not matches report 1, the column at which a whole line starts.
    return TKind(extra >> KindShift) == lkMatch ? FMatches[extra & IndexMask].textColumn : 1;
}

quint64 TOutputLineStore::MemoryBytes() const
{
    // Chunks are counted at their allocated size rather than the bytes used, and file names at two
    // bytes per UTF-16 code unit of capacity.
    quint64 total = FLines.size() * sizeof(TLineRec) + FMatches.size() * sizeof(TMatchRec) +
                    FGroups.capacity() * sizeof(TGroupRec) + FTop.size() * sizeof(std::uint32_t) +
                    FChunks.capacity() * sizeof(TChunk);
    for (const TChunk &chunk : FChunks)
        total += chunk.size;
    for (const QString &file : FFiles)
        total += sizeof(QString) + quint64(file.capacity()) * 2;
    return total;
}
