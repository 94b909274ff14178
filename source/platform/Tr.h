#pragma once

#include <QCoreApplication>
#include <QString>

namespace Korvex {

// The chosen language's text for an English text, or the text itself. The
// program's translator answers by the English text alone, so every floor can
// ask, with no widget and no context of its own.
inline QString Tr(const char *english)
{
    return QCoreApplication::translate("Korvex", english);
}

// For names known only at run time (code pages, highlighters).
inline QString Tr(const QString &english)
{
    return english.isEmpty() ? english : Tr(english.toUtf8().constData());
}

} // namespace Korvex
