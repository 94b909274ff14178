/*
 * Holds one template library's templates and title, and works out the text a template expansion
 * inserts. LoadFromFile or SetTemplates fills the list and Find looks names up in it. The static
 * helpers work on plain strings: NameBeforeCaret gives the name to find, IndentFor gives the
 * indent for the lines after the first, and Expand builds the text and caret offset.
 */
#include "services/QNAutoComplete.h"

#include <QFileInfo>

namespace Korvex {

QString TQNAutoComplete::LoadFromFile(const QString &path, int legacyCodepage)
{
    Clear();
    // The title comes from the path even when reading fails. "/x/pascal.dci" gives "pascal".
    FTitle = QFileInfo(path).completeBaseName();
    TTemplateLibraryRead read = ReadTemplateLibrary(path, legacyCodepage);
    FTemplates = std::move(read.Templates);
    return read.Error;
}

void TQNAutoComplete::Clear()
{
    FTemplates.clear();
    FTitle.clear();
}

const TCodeTemplate *TQNAutoComplete::Find(const QString &name) const
{
    const qsizetype i = IndexOfTemplate(FTemplates, name);
    // The pointer points into FTemplates and lasts only until the next Clear, SetTemplates or
    // LoadFromFile.
    return i < 0 ? nullptr : &FTemplates[i];
}

QString TQNAutoComplete::NameBeforeCaret(const QString &lineBeforeCaret)
{
    static const QString stops = QStringLiteral("()[]{}.");
    qsizetype start = lineBeforeCaret.size();
    while (start > 0) {
        const QChar c = lineBeforeCaret[start - 1];
        // Codes up to 32 cover blanks, tabs and control characters. "  x := foo(bar" gives "bar",
        // and a line ending in a blank gives "".
        if (c.unicode() <= 32 || stops.contains(c))
            break;
        --start;
    }
    return lineBeforeCaret.mid(start);
}

QString TQNAutoComplete::IndentFor(const QString &lineBeforeName)
{
    // Keeps the width character for character. "\tx = " becomes "\t" followed by four blanks.
    QString indent(lineBeforeName.size(), QLatin1Char(' '));
    for (qsizetype i = 0; i < lineBeforeName.size(); ++i)
        if (lineBeforeName[i] == QLatin1Char('\t'))
            indent[i] = QLatin1Char('\t');
    return indent;
}

TTemplateInsertion TQNAutoComplete::Expand(const TCodeTemplate &tpl, const QString &indent, const QString &selection,
                                           const QString &lineBreak,
                                           const std::function<QString(const QString &)> &expandMacros)
{
    QStringList lines = tpl.Body;
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    // This starts at 1 because the first line goes in at the caret, after the text already on the
    // line. Empty lines stay empty and get no trailing indent.
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            lines[i].prepend(indent);
    // A body that ends in an empty line ends in a break; that break is not inserted.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString body = lines.join(lineBreak);

    // Macros are expanded in each side of the marker on its own, so a "|" in a
    // macro's value (a file name) cannot move the caret.
    const qsizetype bar = body.indexOf(QLatin1Char('|'));
    const auto expand = [&](const QString &text) { return expandMacros ? expandMacros(text) : text; };
    TTemplateInsertion result;
    if (bar < 0) {
        // Without a marker the caret ends after everything: body "end" with selection "x" gives
        // "endx", caret 4.
        result.Text = expand(body) + selection;
        result.Caret = result.Text.size();
        return result;
    }
    const QString before = expand(body.left(bar));
    result.Text = before + selection + expand(body.mid(bar + 1));
    // The caret offset is taken after expansion, so it counts the expanded length. Body
    // "begin|end" with selection "x" gives "beginxend", caret 6.
    result.Caret = before.size() + selection.size();
    return result;
}

} // namespace Korvex
