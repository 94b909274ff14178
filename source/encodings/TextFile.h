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

struct TLoadedText {
    bool ok = false;
    QString error;             // what went wrong, for the notification balloon
    QByteArray text;           // UTF-8 for the editor; line breaks exactly as in the file
    int codepage = 0;          // the code page actually used
    int lineBreak = lbCRLF;    // CR when the file has CR but no LF, LF when LF but no CR, else CR LF
    bool hadUtf8Bom = false;   // a UTF-8 file started with EF BB BF (which is not in text)
};

// Reads a file. requestedCodepage: 65535 ("Autoselect") looks for a UTF-16 or
// UTF-8 mark, then takes a file that is valid UTF-8 with at least one multi-byte
// sequence as UTF-8, else detects 1251/866/KOI8-R; 1200/1201 read UTF-16 (the
// mark decides the byte order, no mark means low byte first; an odd last byte is
// dropped); 65001 reads UTF-8; anything else reads that code page (a UTF-8 mark
// is then just bytes of the page). UTF-8 and UTF-16 text ends at its first NUL.
TLoadedText LoadTextFile(const QString &path, int requestedCodepage);
// The same for bytes already in memory (a file's whole contents).
TLoadedText DecodeTextFile(QByteArray bytes, int requestedCodepage);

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

} // namespace Korvex
