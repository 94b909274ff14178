/*
 * Builds the strings both exporters share: a class name reduced to lower-case a-z, 0-9 and dashes,
 * and a colour as "#" followed by six upper-case hex digits.
 */
#include "shell/ExportLook.h"

namespace Korvex {

QString ExportClassName(const QString &language, const QString &attribute)
{
    const QString unique = (language + QLatin1Char('-') + attribute).toLower();
    QString name;
    name.reserve(unique.size());
    for (const QChar c : unique) {
        if (c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-'))
            name += QLatin1Char('-');
        else if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            name += c;
    }
    return name;
}

QByteArray HtmlColor(int rgb)
{
    // The mask drops any bits above the RGB triple, and rightJustified pads short numbers, so 0xFF
    // becomes "#0000FF".
    return "#" + QByteArray::number(rgb & 0xFFFFFF, 16).toUpper().rightJustified(6, '0');
}

} // namespace Korvex
