#pragma once

// Reading a text file into the editor's UTF-8 buffer and writing that buffer
// back in any code page. The buffer keeps the file's line breaks exactly, and a
// UTF-8 file's invalid bytes as they are, so opening and saving a file without
// editing it gives back the same bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace Korvex {

// Line-break styles of a document (the values are stored in settings and tags).
enum TLineBreak : int {
    lbAsIs = -1, // saving: write the breaks that are in the text
    lbCRLF = 0,
    lbLF = 1,
    lbCR = 2,
};

// The style of new texts, and of files that hold no line break.
constexpr int lbDefault = lbLF;

// A code page the user picked for opening (the open dialog's box): it is read so
// even when the file starts with a byte-order mark. Every other request yields to
// a mark. The flag rides in the requested code page: ChosenCodepage(1251).
constexpr int cpChosenFlag = 0x40000000;
constexpr int ChosenCodepage(int codepage) { return codepage | cpChosenFlag; }

// How many line breaks of each kind a text holds.
struct TLineBreakCount {
    qsizetype crlf = 0, lf = 0, cr = 0;

    // The style of most breaks (ties go to LF, then CR LF); lbDefault without any.
    int Style() const;
    // More than one kind of break.
    bool Mixed() const { return (crlf > 0) + (lf > 0) + (cr > 0) > 1; }
};
// Counts CR LF pairs, lone LF and lone CR; a text in two pieces (a CR at the end
// of the first and an LF at the start of the second make one pair).
TLineBreakCount CountLineBreaks(QByteArrayView first, QByteArrayView second = {});
// Line breaks counted over consecutive pieces; a CR LF pair cut between two pieces counts once.
struct TLineBreakCounter {
    TLineBreakCount Count;
    bool LastWasCr = false;

    void Add(QByteArrayView text);
};

struct TLoadedText {
    bool ok = false;
    QString error;             // what went wrong, for the notification balloon
    QByteArray text;           // UTF-8 for the editor; line breaks exactly as in the file
    int codepage = 0;          // the code page actually used
    int lineBreak = lbDefault; // the style of most breaks: new lines get it
    bool mixedBreaks = false;  // the file holds more than one kind of break
    TLineBreakCount breaks;    // the breaks of each kind (set by the block-wise reader)
    bool hadUtf8Bom = false;   // a UTF-8 file started with EF BB BF (which is not in text)
};

// Reads a file. A UTF-16 or UTF-8 mark decides first, unless the code page was
// chosen (ChosenCodepage). requestedCodepage: 65535 ("Autoselect") takes a file
// that is valid UTF-8 with at least one multi-byte sequence as UTF-8, else detects
// 1251/866/KOI8-R; 1200/1201 read UTF-16 (the mark decides the byte order, no mark
// means low byte first; an odd last byte is dropped); 65001 reads UTF-8; anything
// else reads that code page (a chosen one reads a mark as bytes of the page).
// NUL characters, invalid bytes and every line break stay as they are.
TLoadedText LoadTextFile(const QString &path, int requestedCodepage);
// The same for bytes already in memory (a file's whole contents).
TLoadedText DecodeTextFile(QByteArray bytes, int requestedCodepage);

// Pieces of the load pipeline shared with the block-wise reader (BlockTextReader).
// The code page a request reads with, given the file's first bytes: a mark wins
// over any request but a chosen one; a page the platform cannot convert reads as
// the system's.
int ReadingCodepage(int requestedCodepage, QByteArrayView head);
// The end of the last complete UTF-8 sequence in buf[begin, end).
qsizetype CompleteUtf8End(const char *buf, qsizetype begin, qsizetype end);
// UTF-16 units to UTF-8 (NUL units included; a lone surrogate keeps its 3-byte form).
QByteArray Utf16ToUtf8(const uchar *units, qsizetype count, bool bigEndian, bool &hasCr, bool &hasLf);

// The code page "Autoselect" would choose for a file, read in small pieces with
// nothing kept (for callers that want only the decision). 0 when it cannot be read.
int DetectFileCodepage(const QString &path, QString *error = nullptr);

struct TSavedText {
    QByteArray bytes;             // the complete file contents
    bool unrepresentable = false; // characters became "?": ask before writing
};

// Builds the bytes of a file from the editor's UTF-8 text. codepage is the
// resolved one (never 65535). lineBreak lbAsIs writes the text's breaks as they
// are; 0/1/2 turn every CR LF, LF and CR into that style. 65001 writes EF BB BF
// first when writeUtf8Bom; 1200 writes FF FE and low bytes first, 1201 FE FF and
// high bytes first. A UTF-8 document keeps its mark (hadUtf8Bom); one that becomes
// UTF-8 by Save As or a conversion gets it.
TSavedText EncodeTextForSave(QByteArrayView utf8, int codepage, int lineBreak, bool writeUtf8Bom);

// The text half of the ConvertCodepage command: the text (or the selection) is
// turned back into bytes of the document's code page (a UTF-8 document's bytes
// as they are), and those bytes are read as sourceCodepage. The caller then makes
// targetCodepage the document's code page. Equal source and target change nothing.
struct TReinterpreted {
    QByteArray text;
    bool changed = false;
    bool unrepresentable = false; // some characters were not in the document's code page
};
TReinterpreted ReinterpretText(QByteArrayView utf8, int documentCodepage, int sourceCodepage, int targetCodepage);

// Changes every line break of the text to the style (lbAsIs returns it unchanged).
QByteArray ConvertLineBreaks(QByteArrayView utf8, int lineBreak);

// The load pipeline for callers that want lines (the preview of the open dialog):
// the file's text split at CR LF, LF and CR. A file read in an 8-bit code page that
// ends with a break gets an empty last line; a UTF-8/UTF-16 one does not.
bool LoadLines(QStringList &lines, const QString &path, int &codepage, QString *error = nullptr);

// The most a preview of a file reads.
constexpr qsizetype PreviewLimit = 64 * 1024;

// The start of a file as the load pipeline reads it, for a preview: regular files
// only (a FIFO or device is refused before it is opened), at most maxBytes, cut
// after the last complete character. Detection sees only those bytes.
TLoadedText LoadPreviewText(const QString &path, int requestedCodepage, qsizetype maxBytes = PreviewLimit);

} // namespace Korvex
