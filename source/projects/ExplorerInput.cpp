/*
 * Turns text typed by the user into clean paths, filter strings into description and mask pairs,
 * and masks into compiled lists for the explorer.
 */
#include "projects/ExplorerInput.h"

#include <QDir>

QString ExplorerPath(const QString &text)
{
    QString path = text.trimmed();
    if (path.isEmpty())
        return path;
    // Only "~" alone or "~/…" is expanded, so "~/src" becomes the home path plus "/src".
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

QList<TFilterChoice> ParseFilterChoices(const QString &filter)
{
    QList<TFilterChoice> choices;
    if (filter.isEmpty())
        return choices;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // A part with no mask after it is dropped: "Text|*.txt|All" gives one choice.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        choices << TFilterChoice{parts.at(i), parts.at(i + 1)};
    return choices;
}

TMaskList CompileExplorerMask(const QString &mask)
{
    // A blank mask means every file.
    return TMaskList::Compile(mask.trimmed().isEmpty() ? QStringLiteral("*") : mask,
                              TMaskDot::TrailingDotStarOptional);
}
