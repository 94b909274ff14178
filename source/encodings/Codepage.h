#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QLocale>
#include <QString>

namespace Korvex {

// Code pages are Windows code-page numbers; these few have fixed meanings.
enum : int {
    cpNone = 0,          // blank and "Edit..." entries of choice lists
    cpUtf16LE = 1200,    // UTF-16, low byte first
    cpUtf16BE = 1201,    // UTF-16, high byte first
    cpUtf8 = 65001,
    cpAutoselect = 65535 // detect on reading, keep the document's on saving
};

// What the platform knows of one code page.
struct TCodepageInfo {
    int codepage = 0;
    QByteArray iconvName;   // empty for the Unicode pages handled in-house
    QString description;    // registered description; empty when there is none
    bool singleByte = false;
};

// Every code page Korvex can read and write on this system (those the C library
// cannot convert are left out), in table order.
const QList<TCodepageInfo> &KnownCodepages();
// Null when the code page is unknown or unsupported.
const TCodepageInfo *FindCodepage(int codepage);
bool IsCodepageSupported(int codepage);
// Asks the C library about every code page on a worker thread, so that the first
// KnownCodepages() on the interface thread finds the answer ready.
void PrefetchCodepages();
bool IsSingleByteCodepage(int codepage);
// The one single-byte page for text that leaves the program in "the system's
// ANSI code page": the default code page when it is single-byte, otherwise the
// Windows page of the language (1251 for the Cyrillic ones), otherwise 1252.
int LegacyCodepage(int defaultCodepage, QLocale::Language language, QLocale::Script script = QLocale::AnyScript);

// Decodes bytes of a code page to UTF-8. Single-byte pages decode losslessly:
// every byte gives a character that encodes back to the same byte. UTF-16 units
// that are lone surrogates are written in the 3-byte form so they survive a
// round trip; invalid multi-byte sequences become U+FFFD. 65001 returns the
// bytes unchanged (invalid bytes stay as they are).
QByteArray DecodeToUtf8(QByteArrayView bytes, int codepage);

// DecodeToUtf8 for a file read in pieces: the pieces decode to exactly what the
// whole would. A character or shift sequence cut at the end of a piece waits for
// the next one, and the state of stateful pages (UTF-7, ISO-2022) carries over.
class TStreamDecoder {
public:
    explicit TStreamDecoder(int codepage);
    ~TStreamDecoder();
    TStreamDecoder(const TStreamDecoder &) = delete;
    TStreamDecoder &operator=(const TStreamDecoder &) = delete;

    // Appends the text of the next piece to out; last ends the stream.
    void Decode(QByteArrayView bytes, bool last, QByteArray &out);

private:
    int FCodepage;      // the page actually read (an unknown one reads as the system's)
    void *FIconv;       // iconv_t of a page read through iconv, else null
    QByteArray FCarry;  // the cut character waiting for the next piece
};

struct TEncodedBytes {
    QByteArray bytes;
    bool unrepresentable = false; // some character became "?"
};

// Encodes UTF-8 text (which may hold invalid bytes kept from a UTF-8 file) in a
// code page. Characters the page cannot represent, and invalid bytes when the
// target is not UTF-8, become "?" and set the flag. No byte-order mark is added.
TEncodedBytes EncodeFromUtf8(QByteArrayView utf8, int codepage);

// Recodes bytes from one code page to another; returns the input when the pages
// are equal. Between single-byte pages the length never changes.
QByteArray ConvertText(const QByteArray &text, int sourceCodepage, int targetCodepage);
// Recodes every line in place; nothing happens when source equals target.
void ConvertLines(QList<QByteArray> &lines, int sourceCodepage, int targetCodepage);

// 1251, 866 or 20866 by counting the letters typical of each; ties go to 1251 when
// any 1251 lower-case letter occurred, no Cyrillic at all gives the system code page.
int DetectCyrillicCodepage(QByteArrayView text);
// Same decision from a byte histogram (the load pipeline has one already).
int DetectCyrillicCodepage(const quint64 (&histogram)[256]);

// 1200 for FF FE, 1201 for FE FF, 0 otherwise (also for fewer than two bytes).
int ReadUtf16Mark(QByteArrayView head);
int ReadUtf16Mark(const QString &path);
bool HasUtf8Mark(QByteArrayView head);
bool HasUtf8Mark(const QString &path);
inline int ReadUtf16Mark(const QByteArray &head) { return ReadUtf16Mark(QByteArrayView(head)); }
inline bool HasUtf8Mark(const QByteArray &head) { return HasUtf8Mark(QByteArrayView(head)); }

// Swaps the two bytes of every 16-bit unit in place; an odd last byte stays.
void SwapUtf16Bytes(QByteArray &text);

} // namespace Korvex
