#pragma once

#include <QString>
#include <QStringList>

// What the document-related macros read: the active document's file and caret.
// Without a document those macros expand to empty text.
struct TMacroContext {
    bool HasDocument = false;
    QString FileName; // full path
    int Line = 0;     // 1-based caret line
    int Column = 0;   // 1-based caret column, in characters
};

// The parameter macros ("<@fullname>", "<@linenumber>"...), in their fixed order.
// On this platform the folder macros name the freedesktop folders: "<@mydocdir>"
// the Documents folder, "<@desktop>" the Desktop, "<@userdir>" the configuration
// folder (~/.config), "<@tempdir>" the temporary folder; "<@windir>" is /usr,
// "<@sysdir>" /usr/bin and "<@programfiles>" /opt. Folders that the macros give
// "with a trailing separator" end in "/".
const QStringList &ParameterMacros();

// The value of macro number index, computed now.
QString MacroValue(int index, const TMacroContext &context);

// Replaces every macro in one left-to-right pass: an inserted value is never
// scanned again, so a file named "<@fullname>" cannot loop. Letters must match
// exactly; anything else, also words that look like macros, stays as it is.
QString ExpandMacros(const QString &text, const TMacroContext &context);
