#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// The lines of one output page, kept compactly: the texts as UTF-8 in large
// shared chunks, a 16-byte record per line, and the few extra numbers of match
// and group lines beside it. A console flood of ten million lines costs little
// more than its text. Lines are only ever appended (or all cleared); the
// children of a group are the lines that follow it, so a group is a range.
class TOutputLineStore {
public:
    enum TKind : std::uint8_t { lkText, lkMatch, lkGroup };
    static constexpr std::uint32_t NoLine = 0xFFFFFFFFu;

    TOutputLineStore();
    ~TOutputLineStore();
    TOutputLineStore(const TOutputLineStore &) = delete;
    TOutputLineStore &operator=(const TOutputLineStore &) = delete;

    void Clear();

    // Each adds one line under the open group (or at the top level) and returns its index.
    std::uint32_t AddText(QByteArrayView utf8);
    std::uint32_t AddMatch(const QString &file, QByteArrayView utf8, int line, int column, int length,
                           int textColumn);
    // A group line at the top level that receives the lines added until EndGroup.
    std::uint32_t BeginGroup(const QString &file, QByteArrayView utf8);
    void EndGroup() { FOpenGroup = NoLine; }
    std::uint32_t OpenGroup() const { return FOpenGroup; }
    // Replaces the text of the last line (a partial console line completed in place).
    void ReplaceLastText(QByteArrayView utf8);

    std::uint32_t LineCount() const { return std::uint32_t(FLines.size()); }
    std::uint32_t TopCount() const;
    // Line index of a top-level row, and the top-level row of a top-level line.
    std::uint32_t TopLine(std::uint32_t row) const;
    std::uint32_t TopRowOf(std::uint32_t line) const;
    std::uint32_t ChildCount(std::uint32_t line) const;
    // Groups are numbered in the order they were begun.
    std::uint32_t GroupCount() const { return std::uint32_t(FGroups.size()); }
    std::uint32_t GroupNumber(std::uint32_t line) const { return FLines[line].extra & 0x3FFFFFFFu; }
    std::uint32_t GroupLine(std::uint32_t number) const { return FGroups[number].line; }
    // The group a line belongs to, or NoLine.
    std::uint32_t ParentOf(std::uint32_t line) const;

    TKind Kind(std::uint32_t line) const;
    QByteArrayView Text(std::uint32_t line) const;
    // Empty for text lines.
    const QString &File(std::uint32_t line) const;
    int Line(std::uint32_t line) const;
    int Column(std::uint32_t line) const;
    int Length(std::uint32_t line) const;
    int TextColumn(std::uint32_t line) const;

    // Bytes of text kept, and the whole memory the store holds.
    quint64 TextBytes() const { return FTextBytes; }
    quint64 MemoryBytes() const;

private:
    struct TLineRec {
        std::uint32_t chunk;
        std::uint32_t offset;
        std::uint32_t size;
        std::uint32_t extra; // kind in the top two bits, index of the match/group record below
    };
    struct TMatchRec {
        std::int32_t file, line, column, length, textColumn;
    };
    struct TGroupRec {
        std::int32_t file;
        std::uint32_t line;
        std::uint32_t topRow;
        std::uint32_t childCount;
    };
    struct TChunk {
        std::unique_ptr<char[]> data;
        std::uint32_t size = 0, used = 0;
    };

    std::uint32_t append(QByteArrayView utf8, std::uint32_t extra);
    void store(QByteArrayView utf8, TLineRec &rec);
    std::int32_t fileId(const QString &file);

    // Deques grow in small blocks: no doubling copy of ten million records (a
    // vector of a million matches held the window while it moved and touched
    // its new memory).
    std::deque<TLineRec> FLines;
    std::deque<TMatchRec> FMatches;
    std::vector<TGroupRec> FGroups;
    // Line of each top-level row; left empty while no group exists (row = line).
    std::deque<std::uint32_t> FTop;
    std::vector<TChunk> FChunks;
    QStringList FFiles;
    QHash<QString, std::int32_t> FFileIds;
    std::uint32_t FOpenGroup = NoLine;
    std::uint32_t FShared = NoLine; // the chunk short lines go into
    quint64 FTextBytes = 0;
};
