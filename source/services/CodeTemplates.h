#pragma once

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Korvex {

// One code template of a library: the name typed before Ctrl+J, a description for
// the pop-up list, and the body lines. The first "|" of the body marks the caret.
struct TCodeTemplate {
    QString Name;
    QString Description;
    QStringList Body;

    bool operator==(const TCodeTemplate &) const = default;
};

using TCodeTemplates = QList<TCodeTemplate>;

// The ".dci" library format. A header line "[name | description]" starts a
// template, the lines up to the next header are its body, and one empty line
// closes it. Reading and writing are inverse: what WriteTemplateLibraryText
// writes, ParseTemplateLibrary reads back unchanged.
//
// Reading: any line break; a text whose first line does not start with "[" is an
// empty library. Exactly one empty line at the end of each body is dropped (the
// separator), so a last template without one keeps its last line.
TCodeTemplates ParseTemplateLibrary(const QString &text);
// The header's parts: the name runs up to the first blank or control character;
// one "|" between blanks may follow; the rest is the description. A "]" ending
// the line closes the header and is no part of either.
void ParseTemplateHeader(const QString &line, QString &name, QString &description);
// Every template as "[name | description]", its body, one empty line; CR LF breaks.
QString TemplateLibraryText(const TCodeTemplates &templates);

// Library bytes to text: UTF-8 (a byte-order mark is skipped); bytes that are not
// UTF-8 are an older library in the legacy single-byte code page.
QString DecodeTemplateLibrary(const QByteArray &bytes, int legacyCodepage);

struct TTemplateLibraryRead {
    TCodeTemplates Templates;
    QString Error; // names the file; empty when read (a missing file is an error too)
};
TTemplateLibraryRead ReadTemplateLibrary(const QString &path, int legacyCodepage);
// Writes UTF-8 without a mark, CR LF, through the atomic writer; missing folders are made.
WriteResult WriteTemplateLibrary(const QString &path, const TCodeTemplates &templates);

// Index of the template with this name, ignoring case; -1 when there is none.
qsizetype IndexOfTemplate(const TCodeTemplates &templates, const QString &name);

// Whether a name can stand in a header and be typed before Ctrl+J: not empty,
// no blank or control character. Empty when fine, else the message to show.
QString CheckTemplateName(const QString &name);
// What would not read back as written: a bad name, or a body line starting with
// "[" (it would open a new template). Empty when every template is fine, else a
// message naming the first bad template (and line, counted from 1).
QString CheckTemplates(const TCodeTemplates &templates);

// Appends the templates of another library; a name already present (ignoring
// case) gets "0" appended until it is new.
void ImportTemplates(TCodeTemplates &templates, const TCodeTemplates &imported);

} // namespace Korvex
