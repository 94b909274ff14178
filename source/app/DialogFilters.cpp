/*
 * Turns a file-type filter into a Qt name filter, and a default extension into a save dialog's
 * suffix. DialogNameFilter splits the text at the first bar and keeps the masks up to the first
 * empty one, without duplicates. It strips the description's own trailing mask list, then appends
 * the cleaned masks in parentheses.
 */
#include "app/DialogFilters.h"

#include <QRegularExpression>
#include <QStringList>

QString DialogNameFilter(const QString &typeFilter)
{
    const qsizetype bar = typeFilter.indexOf(QLatin1Char('|'));
    QString description = bar < 0 ? QString() : typeFilter.left(bar).trimmed();
    // Only the part between the first and a second bar is read: "Text|*.txt|x" gives "*.txt".
    const QString maskText = bar < 0 ? typeFilter : typeFilter.mid(bar + 1).section(QLatin1Char('|'), 0, 0);

    QStringList patterns;
    for (const QString &part : maskText.split(QLatin1Char(';'))) {
        const QString mask = part.trimmed();
        if (mask.isEmpty())
            break;
        QString pattern = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
        // A type's mask sees the whole path ("*/Makefile"); the dialog matches bare names.
        if (pattern.startsWith(QLatin1String("*/")) && pattern.size() > 2)
            pattern = pattern.mid(2);
        if (!patterns.contains(pattern))
            patterns << pattern;
    }
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");

    // The description's own list of masks would show twice (and Qt would read it).
    static const QRegularExpression trailingMasks(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    description.remove(trailingMasks);
    if (description.isEmpty())
        description = maskText.trimmed().isEmpty() ? patterns.join(QLatin1Char(' ')) : maskText.trimmed();
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString DialogDefaultSuffix(const QString &defaultExtension)
{
    static const QRegularExpression wildcard(QStringLiteral("[*?\\[\\]]"));
    if (defaultExtension.contains(wildcard))
        return {};
    return defaultExtension;
}
