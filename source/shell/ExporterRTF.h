#pragma once

#include "shell/ExportLook.h"

#include <QByteArray>
#include <QList>

namespace Korvex {

// Writes a document as RTF: a font table with the document's font, a colour
// table of the text colour and the attributes' colours, and a group per run of
// one attribute. Only ASCII is written: other characters are \uN? escapes (UTF-16
// units, so a character outside the BMP is a surrogate pair). The text arrives
// and leaves in pieces like the HTML export's.
class TExporterRTF {
public:
    explicit TExporterRTF(TExportSink sink);

    void Begin(const TExportLook &look);
    void AddText(QByteArrayView utf8, QByteArrayView styles);
    void End();

private:
    void put(QByteArrayView s) { FOut.append(s.data(), s.size()); }
    void setRun(int attribute);
    void writeChar(quint32 cp);
    int colorIndex(int rgb) const;

    TExportSink FSink;
    TExportLook FLook;
    QList<int> FColors;
    QByteArray FOut;
    TStyledTextWalker FWalker;
    int FOpenRun = -1;
};

// RTF text of a string: "\", "{" and "}" escaped, non-ASCII as \uN? escapes.
QByteArray RtfEscape(const QString &text);

} // namespace Korvex
