#pragma once

#include "shell/ExportLook.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstring>

namespace Korvex {
class TSingleByteTable;

// A code page the HTML export offers, with the charset name written into the page.
struct TExportCodepage {
    const char *Caption; // English caption of the save dialog's code-page box
    int Codepage;
    const char *Charset;
};

// Writes a document as HTML: a fixed header with one style class per attribute
// of its highlighter, and the text with a span per run of one attribute. The
// text arrives in pieces (UTF-8 with the lexer style of each byte) and leaves in
// pieces, so a huge document never exists twice in memory.
class TExtSynExporterHTML {
public:
    explicit TExtSynExporterHTML(TExportSink sink);
    ~TExtSynExporterHTML();

    // The clipboard layout: the text between fragment comments, no font span.
    bool ExportToClipboard = false;
    // Source layout without the document header and closing tags.
    bool CreateFragment = false;
    QString Title = QStringLiteral("Untitled");

    // The code pages of the export, UTF-8 last; the save dialog offers them in this order.
    static const QList<TExportCodepage> &Codepages();
    // The page of the output: characters it cannot hold become numeric references.
    // False (and UTF-8 kept) for a page that is not an export code page.
    bool SetCodepage(int codepage);
    int Codepage() const { return FCodepage; }
    QString Charset() const;

    void Begin(const TExportLook &look);
    // A piece of the text and the lexer style of each of its bytes (same length).
    void AddText(QByteArrayView utf8, QByteArrayView styles);
    void End();

private:
    // The output buffer is written through a raw pointer: one character of
    // text costs a store, not a QByteArray append. Between characters at
    // least FSlack bytes stay free, enough for whatever one character writes.
    void put(const char *s, qsizetype n)
    {
        if (FLen + n > FOut.size())
            makeRoom(n);
        std::memcpy(FBuf + FLen, s, size_t(n));
        FLen += n;
    }
    void put(QByteArrayView s) { put(s.data(), s.size()); }
    void putChar(char c) { FBuf[FLen++] = c; }
    void makeRoom(qsizetype n);
    void flush();
    void flushIfFull()
    {
        if (FLen >= FFlushAt)
            flush();
    }
    void writeHeader();
    void setRun(int attribute);
    void writeChar(quint32 cp);
    void lineBreak();

    TExportSink FSink;
    TExportLook FLook;
    int FCodepage = 65001;
    bool FLatin1Entities = false;
    const TSingleByteTable *FTable = nullptr;
    QByteArray FOut;
    char *FBuf = nullptr;
    qsizetype FLen = 0;
    qsizetype FFlushAt = 0;
    // For each lexer style its attribute, -1 for one without a class; and the
    // opening tag of each attribute, made once.
    std::array<int, 256> FStyleRun;
    QList<QByteArray> FOpenTags;
    TStyledTextWalker FWalker;
    int FOpenRun = -1;
};

} // namespace Korvex
