/*
 * Converts code template libraries between bytes, text and lists of TCodeTemplate, and checks and
 * merges such lists. Reading runs CheckReadableFile, then DecodeTemplateLibrary picks UTF-8 or the
 * legacy code page, then ParseTemplateLibrary splits the lines into headers and bodies through
 * ParseTemplateHeader. Writing goes the other way: TemplateLibraryText builds CR LF text, and
 * WriteTemplateLibrary saves it as UTF-8 through the atomic writer. CheckTemplates finds what
 * would not survive that round trip, and ImportTemplates renames clashing names so that
 * IndexOfTemplate stays unambiguous.
 */
#include "services/CodeTemplates.h"

#include "encodings/Codepage.h"
#include "encodings/Utf8Scan.h"
#include "platform/ReadableFile.h"
#include "platform/Tr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Korvex {

namespace {

// Space and every code unit below it count as blanks, so a tab also ends a name, but a
// non-breaking space does not.
bool isBlankOrControl(QChar c) { return c.unicode() <= 32; }

QStringList splitLines(const QString &text)
{
    // CR LF is tried first, so it counts as one break, not two. For example, "a\r\nb\n" splits
    // into a, b and an empty string, and the empty string is then dropped.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // A final break ends the last line; it does not start an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Only one empty line is removed, so a body ending in two empty lines keeps one of them, and it
// reads back as it was written.
void closeTemplate(TCodeTemplates &templates, TCodeTemplate &current)
{
    // The empty line that separates templates belongs to no body.
    if (!current.Body.isEmpty() && current.Body.last().isEmpty())
        current.Body.removeLast();
    templates.append(current);
}

} // namespace

void ParseTemplateHeader(const QString &line, QString &name, QString &description)
{
    QStringView rest(line);
    if (rest.startsWith(QLatin1Char('[')))
        rest = rest.mid(1);
    if (rest.endsWith(QLatin1Char(']')))
        rest.chop(1);
    // For example, "[for | loop]" gives the name for and the description loop, "[x]" gives x and
    // an empty description, and "[a b]" without "|" gives a and b.
    qsizetype i = 0;
    while (i < rest.size() && !isBlankOrControl(rest[i]))
        ++i;
    name = rest.left(i).toString();
    while (i < rest.size() && isBlankOrControl(rest[i]))
        ++i;
    if (i < rest.size() && rest[i] == QLatin1Char('|'))
        ++i;
    while (i < rest.size() && isBlankOrControl(rest[i]))
        ++i;
    description = rest.mid(i).toString();
}

TCodeTemplates ParseTemplateLibrary(const QString &text)
{
    TCodeTemplates templates;
    const QStringList lines = splitLines(text);
    if (lines.isEmpty() || !lines.first().startsWith(QLatin1Char('[')))
        return templates;
    TCodeTemplate current;
    bool open = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            if (open)
                closeTemplate(templates, current);
            current = TCodeTemplate();
            ParseTemplateHeader(line, current.Name, current.Description);
            open = true;
        } else {
            current.Body.append(line);
        }
    }
    if (open)
        closeTemplate(templates, current);
    return templates;
}

QString TemplateLibraryText(const TCodeTemplates &templates)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const TCodeTemplate &t : templates) {
        // The " | " is written even for an empty description; it reads back as empty because the
        // blanks around "|" are skipped.
        text += QLatin1Char('[') + t.Name + QLatin1String(" | ") + t.Description + QLatin1Char(']') + crlf;
        for (const QString &line : t.Body)
            text += line + crlf;
        text += crlf;
    }
    return text;
}

QString DecodeTemplateLibrary(const QByteArray &bytes, int legacyCodepage)
{
    QByteArrayView view(bytes);
    // A leading UTF-8 byte-order mark is dropped. Plain ASCII passes the UTF-8 scan, so only bytes
    // that fail the scan go through the legacy code page.
    if (view.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(view.sliced(3));
    if (ScanUtf8(view).valid)
        return QString::fromUtf8(view);
    return QString::fromUtf8(DecodeToUtf8(view, legacyCodepage));
}

TTemplateLibraryRead ReadTemplateLibrary(const QString &path, int legacyCodepage)
{
    TTemplateLibraryRead result;
    if (const TReadableCheck check = CheckReadableFile(path); !check) {
        result.Error = check.error;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.Error = Tr("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    result.Templates = ParseTemplateLibrary(DecodeTemplateLibrary(file.readAll(), legacyCodepage));
    return result;
}

WriteResult WriteTemplateLibrary(const QString &path, const TCodeTemplates &templates)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        WriteResult failed;
        failed.error = Tr("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(folder));
        return failed;
    }
    return WriteFileAtomic(path, TemplateLibraryText(templates).toUtf8());
}

qsizetype IndexOfTemplate(const TCodeTemplates &templates, const QString &name)
{
    for (qsizetype i = 0; i < templates.size(); ++i)
        if (templates[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString CheckTemplateName(const QString &name)
{
    if (name.isEmpty())
        return Tr("A template needs a name.");
    for (QChar c : name)
        if (isBlankOrControl(c))
            return Tr("The template name \"%1\" must not contain blanks.").arg(name);
    return QString();
}

QString CheckTemplates(const TCodeTemplates &templates)
{
    for (const TCodeTemplate &t : templates) {
        if (const QString error = CheckTemplateName(t.Name); !error.isEmpty())
            return error;
        for (qsizetype i = 0; i < t.Body.size(); ++i)
            if (t.Body[i].startsWith(QLatin1Char('[')))
                return Tr("Line %1 of the template \"%2\" starts with \"[\", which would begin a new template.")
                    .arg(i + 1)
                    .arg(t.Name);
    }
    return QString();
}

void ImportTemplates(TCodeTemplates &templates, const TCodeTemplates &imported)
{
    for (TCodeTemplate t : imported) {
        // Names are checked against the growing list, so two imported templates that clash with
        // each other are renamed too. For example, with "for" and "For0" present, "FOR" becomes
        // "FOR0" and then "FOR00".
        while (IndexOfTemplate(templates, t.Name) >= 0)
            t.Name += QLatin1Char('0');
        templates.append(t);
    }
}

} // namespace Korvex
