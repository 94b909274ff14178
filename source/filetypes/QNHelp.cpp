/*
 * Sorts a help file by its extension, compared without case, and finds the word a help lookup
 * uses.
 */
#include "filetypes/QNHelp.h"

#include <QFileInfo>

THelpKind HelpKindOf(const QString &helpFile)
{
    const QString ext = QFileInfo(helpFile).suffix().toLower();
    if (ext == QLatin1String("chm"))
        return THelpKind::Chm;
    if (ext == QLatin1String("hlp"))
        return THelpKind::Hlp;
    if (ext == QLatin1String("htm") || ext == QLatin1String("html"))
        return THelpKind::Html;
    return THelpKind::None;
}

QString WordAt(const QString &line, int index)
{
    // Starts at index, clamped to 0, skips right to the first letter or digit, then widens both
    // ways. In "int foo(bar)", index 7 (on "(") gives "bar" and index 5 gives "foo".
    qsizetype i = qMax(0, index);
    while (i < line.size() && !line.at(i).isLetterOrNumber())
        ++i;
    if (i >= line.size())
        return {};
    qsizetype start = i;
    while (start > 0 && line.at(start - 1).isLetterOrNumber())
        --start;
    qsizetype end = i;
    while (end < line.size() && line.at(end).isLetterOrNumber())
        ++end;
    return line.mid(start, end - start);
}
