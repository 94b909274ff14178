#pragma once

#include "shell/ExportLook.h"

#include <QByteArray>
#include <QList>
#include <QString>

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
    void put(const char *s, qsizetype n) { FOut.append(s, n); }
    void put(QByteArrayView s) { FOut.append(s.data(), s.size()); }
    void flushIfFull();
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
    TStyledTextWalker FWalker;
    int FOpenRun = -1;
};

} // namespace Korvex
