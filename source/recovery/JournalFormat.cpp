/*
 * Defines the binary recovery journal formats. A snapshot is a magic string, then records of a
 * 4-byte little-endian payload length, a CRC-32 over the type byte and payload, the type byte and
 * the payload. The records are one JSON settings record, the text in chunks of at most TextChunk
 * bytes, and an end record with the total text length. An edit log starts with its own magic and a
 * log-start record carrying the snapshot generation, followed by insert, delete and settings
 * records. ReadSnapshot accepts only a complete snapshot, while ApplyLog replays a log onto a
 * loaded state and stops quietly at a torn tail.
 */
#include "recovery/JournalFormat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <zlib.h>

namespace Korvex::Journal {

namespace {

constexpr QByteArrayView SnapshotMagic("KXJSNAP1");
constexpr QByteArrayView LogMagic("KXJLOG01");
// Keeps every record's length well inside 32 bits.
constexpr qsizetype TextChunk = 16 << 20;

// These values are written to disk, so changing one makes existing journals unreadable.
enum TRecord : quint8 { rSettings = 1, rText = 2, rEnd = 3, rLogStart = 4, rInsert = 5, rDelete = 6 };

// The type byte is part of the checksum, so a record whose type byte changed fails the check just
// as one with a changed payload does.
quint32 crcOf(quint8 type, QByteArrayView payload)
{
    uLong crc = crc32(0L, &type, 1);
    // zlib takes 32-bit lengths: feed it in pieces.
    for (qsizetype at = 0; at < payload.size(); at += TextChunk) {
        // For example, a 40 MiB payload is fed to zlib as 16, 16 and 8 MiB.
        const qsizetype n = qMin(TextChunk, payload.size() - at);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(payload.data() + at), uInt(n));
    }
    return quint32(crc);
}

void appendU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void appendU64(QByteArray &out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

quint64 readU64(QByteArrayView p) { return qFromLittleEndian<quint64>(p.data()); }

// Every record has a 9-byte header (length, CRC, type); TRecordReader relies on exactly this
// layout.
void appendRecord(QByteArray &out, quint8 type, QByteArrayView payload)
{
    appendU32(out, quint32(payload.size()));
    appendU32(out, crcOf(type, payload));
    out.append(char(type));
    out.append(payload);
}

// Reads records one by one; stops at the end or at the first record that does
// not fit or fails its check.
class TRecordReader {
public:
    explicit TRecordReader(QByteArrayView bytes) : FBytes(bytes) {}
    bool Next(quint8 &type, QByteArrayView &payload)
    {
        // Fewer than 9 bytes left means either the end of the data or a header cut off partway.
        if (FBytes.size() - FAt < 9)
            return false;
        const quint32 length = qFromLittleEndian<quint32>(FBytes.data() + FAt);
        const quint32 crc = qFromLittleEndian<quint32>(FBytes.data() + FAt + 4);
        // The comparison is done in 64 bits against the bytes that remain, so a huge length read
        // from damaged data cannot wrap around.
        if (qint64(length) > FBytes.size() - FAt - 9)
            return false;
        type = quint8(FBytes[FAt + 8]);
        payload = FBytes.sliced(FAt + 9, length);
        if (crcOf(type, payload) != crc)
            return false;
        // The position advances only past a record that passed its checks, so AtEnd tells whether
        // every byte was consumed.
        FAt += 9 + length;
        return true;
    }
    bool AtEnd() const { return FAt == FBytes.size(); }

private:
    QByteArrayView FBytes;
    qsizetype FAt = 0;
};

QString num(qint64 v) { return QString::number(v); }
QString unum(quint64 v) { return QString::number(v); }

QByteArray encodeSettings(const TJournalState &s)
{
    QJsonObject o;
    o[QStringLiteral("file")] = s.FileName;
    o[QStringLiteral("title")] = s.Title;
    o[QStringLiteral("codepage")] = s.Codepage;
    o[QStringLiteral("bom")] = s.Bom;
    o[QStringLiteral("lineBreak")] = s.LineBreak;
    o[QStringLiteral("modified")] = s.Modified;
    // Large integers as text: JSON numbers are doubles.
    o[QStringLiteral("caret")] = num(s.Caret);
    o[QStringLiteral("anchor")] = num(s.Anchor);
    o[QStringLiteral("firstLine")] = s.FirstLine;
    o[QStringLiteral("firstColumn")] = s.FirstColumn;
    o[QStringLiteral("generation")] = unum(s.Generation);
    if (s.Disk) {
        QJsonObject d;
        const TFileIdentity &id = s.Disk->Identity;
        d[QStringLiteral("exists")] = id.Exists;
        d[QStringLiteral("device")] = unum(id.Device);
        d[QStringLiteral("inode")] = unum(id.Inode);
        d[QStringLiteral("size")] = num(id.Size);
        d[QStringLiteral("modified")] = num(id.Modified);
        // The disk hash is stored as hex text, and decodeSettings reads it back with fromHex.
        d[QStringLiteral("sha1")] = QString::fromLatin1(s.Disk->Hash.toHex());
        o[QStringLiteral("disk")] = d;
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool decodeSettings(QByteArrayView bytes, TJournalState &s)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    s.FileName = o.value(QStringLiteral("file")).toString();
    s.Title = o.value(QStringLiteral("title")).toString();
    // Missing keys get defaults: Modified becomes true, FirstLine and FirstColumn become 1, and
    // lineBreak is clamped to 0..2. Numbers stored as text parse to 0 when absent.
    s.Codepage = o.value(QStringLiteral("codepage")).toInt();
    s.Bom = o.value(QStringLiteral("bom")).toBool();
    s.LineBreak = qBound(0, o.value(QStringLiteral("lineBreak")).toInt(), 2);
    s.Modified = o.value(QStringLiteral("modified")).toBool(true);
    s.Caret = o.value(QStringLiteral("caret")).toString().toLongLong();
    s.Anchor = o.value(QStringLiteral("anchor")).toString().toLongLong();
    s.FirstLine = o.value(QStringLiteral("firstLine")).toInt(1);
    s.FirstColumn = o.value(QStringLiteral("firstColumn")).toInt(1);
    s.Generation = o.value(QStringLiteral("generation")).toString().toULongLong();
    // Disk is cleared first, so settings without a "disk" object leave no disk state from an
    // earlier value of s.
    s.Disk.reset();
    if (o.contains(QStringLiteral("disk"))) {
        const QJsonObject d = o.value(QStringLiteral("disk")).toObject();
        TJournalDiskState disk;
        disk.Identity.Exists = d.value(QStringLiteral("exists")).toBool();
        disk.Identity.Device = d.value(QStringLiteral("device")).toString().toULongLong();
        disk.Identity.Inode = d.value(QStringLiteral("inode")).toString().toULongLong();
        disk.Identity.Size = d.value(QStringLiteral("size")).toString().toLongLong();
        disk.Identity.Modified = d.value(QStringLiteral("modified")).toString().toLongLong();
        disk.Hash = QByteArray::fromHex(d.value(QStringLiteral("sha1")).toString().toLatin1());
        s.Disk = disk;
    }
    return true;
}

} // namespace

void EncodeSnapshot(const TJournalState &state, const std::function<bool(QByteArrayView piece)> &write)
{
    // The magic and the settings record go out together in the first write.
    QByteArray head(SnapshotMagic.toByteArray());
    appendRecord(head, rSettings, encodeSettings(state));
    if (!write(head))
        return;
    for (qsizetype at = 0; at < state.Text.size(); at += TextChunk) {
        const QByteArrayView chunk = QByteArrayView(state.Text).sliced(at, qMin(TextChunk, state.Text.size() - at));
        // The header is written on its own and the chunk goes out as a view, so the text is never
        // copied into a record buffer. The bytes are the same as appendRecord would produce.
        QByteArray header;
        appendU32(header, quint32(chunk.size()));
        appendU32(header, crcOf(rText, chunk));
        header.append(char(rText));
        // A failed write stops everything, and no end record follows, so ReadSnapshot reports the
        // file as cut short.
        if (!write(header) || !write(chunk))
            return;
    }
    QByteArray end, tail;
    // The end record holds the total text length as 8 bytes, which ReadSnapshot compares with the
    // chunks it joined.
    appendU64(end, quint64(state.Text.size()));
    appendRecord(tail, rEnd, end);
    write(tail);
}

QByteArray EncodeSnapshot(const TJournalState &state)
{
    QByteArray out;
    // The reserve covers the text, 1024 bytes for the magic, settings and end record, and 9 header
    // bytes per chunk. For 40 MiB of text that is 9 × (2 + 1) = 27 bytes for three chunks.
    out.reserve(state.Text.size() + 1024 + 9 * (state.Text.size() / TextChunk + 1));
    EncodeSnapshot(state, [&out](QByteArrayView piece) {
        out.append(piece);
        return true;
    });
    return out;
}

TReadResult ReadSnapshot(QByteArrayView bytes)
{
    TReadResult result;
    if (!bytes.startsWith(SnapshotMagic)) {
        result.Error = QStringLiteral("not a recovery journal");
        return result;
    }
    TRecordReader reader(bytes.sliced(SnapshotMagic.size()));
    quint8 type = 0;
    QByteArrayView payload;
    bool settings = false;
    while (reader.Next(type, payload)) {
        switch (type) {
        case rSettings:
            // A second settings record makes the snapshot unreadable.
            if (settings || !decodeSettings(payload, result.State)) {
                result.Error = QStringLiteral("unreadable settings");
                return result;
            }
            settings = true;
            break;
        case rText:
            result.State.Text.append(payload);
            break;
        case rEnd:
            // The end record must come after the settings, carry exactly 8 bytes equal to the
            // joined text length, and be the last bytes. For example, 10 text bytes with an end
            // value of 10 and nothing after it give Ok; one stray byte after it fails.
            if (!settings || payload.size() != 8 || readU64(payload) != quint64(result.State.Text.size())
                || !reader.AtEnd()) {
                result.Error = QStringLiteral("text incomplete");
                return result;
            }
            result.Ok = true;
            return result;
        default:
            result.Error = QStringLiteral("unknown record");
            return result;
        }
    }
    // The reader stopped before any end record was reached: the data was empty after the magic,
    // truncated, or failed a CRC.
    result.Error = QStringLiteral("journal cut short or damaged");
    return result;
}

QByteArray EncodeLogStart(quint64 generation)
{
    QByteArray out(LogMagic.toByteArray());
    QByteArray payload;
    appendU64(payload, generation);
    appendRecord(out, rLogStart, payload);
    return out;
}

QByteArray EncodeInsert(qint64 position, QByteArrayView text)
{
    QByteArray payload;
    payload.reserve(8 + text.size());
    // Positions and lengths are stored as unsigned 64-bit little-endian values; a delete payload
    // is always exactly 16 bytes.
    appendU64(payload, quint64(position));
    payload.append(text);
    QByteArray out;
    appendRecord(out, rInsert, payload);
    return out;
}

QByteArray EncodeDelete(qint64 position, qint64 length)
{
    QByteArray payload;
    appendU64(payload, quint64(position));
    appendU64(payload, quint64(length));
    QByteArray out;
    appendRecord(out, rDelete, payload);
    return out;
}

// There is no magic here: this record is appended to a log that has already started.
QByteArray EncodeLogSettings(const TJournalState &state)
{
    QByteArray out;
    appendRecord(out, rSettings, encodeSettings(state));
    return out;
}

bool ApplyLog(TJournalState &state, QByteArrayView log, QString *error)
{
    const auto fail = [error](const char *why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    if (!log.startsWith(LogMagic))
        return log.isEmpty() ? true : fail("not an edit log");
    TRecordReader reader(log.sliced(LogMagic.size()));
    quint8 type = 0;
    QByteArrayView payload;
    // A log holding only its magic, or whose first record is torn, applies nothing and counts as
    // success.
    if (!reader.Next(type, payload))
        return true; // torn before its first record: nothing was logged
    if (type != rLogStart || payload.size() != 8)
        return fail("edit log without its start");
    // On a generation mismatch the whole log is skipped, and the state is returned unchanged as
    // success.
    if (readU64(payload) != state.Generation)
        return true; // continues an older snapshot, already part of this one
    // The loop ends without error at the first record that is torn or fails its CRC, so a tail cut
    // off mid-write is dropped and the earlier edits stay applied.
    while (reader.Next(type, payload)) {
        switch (type) {
        case rInsert: {
            if (payload.size() < 8)
                return fail("short insert record");
            const quint64 pos = readU64(payload);
            // A position equal to the text size is allowed and appends at the end.
            if (pos > quint64(state.Text.size()))
                return fail("insert outside the text");
            state.Text.insert(qsizetype(pos), payload.sliced(8));
            break;
        }
        case rDelete: {
            if (payload.size() != 16)
                return fail("bad delete record");
            const quint64 pos = readU64(payload);
            const quint64 len = readU64(payload.sliced(8));
            // Comparing len with size - pos avoids overflowing pos + len. With 10 bytes of text,
            // position 8 and length 2 pass, while position 8 and length 3 fail.
            if (pos > quint64(state.Text.size()) || len > quint64(state.Text.size()) - pos)
                return fail("delete outside the text");
            state.Text.remove(qsizetype(pos), qsizetype(len));
            break;
        }
        case rSettings: {
            TJournalState settings;
            if (!decodeSettings(payload, settings))
                return fail("unreadable settings");
            // A settings record replaces every field except the text and the generation. The text
            // is moved over, not copied.
            settings.Text = std::move(state.Text);
            settings.Generation = state.Generation;
            state = std::move(settings);
            break;
        }
        default:
            return fail("unknown record");
        }
    }
    return true;
}

} // namespace Korvex::Journal
