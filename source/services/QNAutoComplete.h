#pragma once

#include "services/CodeTemplates.h"

#include <QString>

#include <functional>
#include <optional>

namespace Korvex {

// What an expansion puts into the text: the template text with the selection
// placed at the caret marker, and where the caret goes (a character offset
// into Text). Text's length is the length really inserted.
struct TTemplateInsertion {
    QString Text;
    qsizetype Caret = 0;
};

// The code-template expander of one library: the template list and the text an
// expansion inserts. The document window that owns it does the editing; this
// class needs no editor, so its rules are testable on their own.
class TQNAutoComplete {
public:
    // Empties the expander, then reads the library; a missing or unreadable file
    // leaves it empty (the error is returned, naming the file).
    QString LoadFromFile(const QString &path, int legacyCodepage);
    void Clear();
    void SetTemplates(const TCodeTemplates &templates) { FTemplates = templates; }

    // The library's file name without folder and extension: the pop-up's title.
    QString Title() const { return FTitle; }
    void SetTitle(const QString &title) { FTitle = title; }
    const TCodeTemplates &Templates() const { return FTemplates; }
    // The template of this name, ignoring case; nullptr when there is none.
    const TCodeTemplate *Find(const QString &name) const;

    // The template name that ends at the caret: the text before it on the line
    // back to a blank, a control character or one of "()[]{}.".
    static QString NameBeforeCaret(const QString &lineBeforeCaret);
    // What the lines after a template's first line are indented by so that they
    // line up under the first: the line's text before the name with every
    // character but a tab turned into a blank (tabs stay tabs, so the column
    // matches at any tab width).
    static QString IndentFor(const QString &lineBeforeName);

    // The text to insert for a template: leading empty body lines left out, the
    // lines after the first indented, joined by the document's line break; the
    // macros expanded in the template's own text (never in the selection); the
    // first "|" removed and the selection put in its place. Without "|" the
    // selection follows the text. The caret goes after the selection.
    static TTemplateInsertion Expand(const TCodeTemplate &tpl, const QString &indent, const QString &selection,
                                     const QString &lineBreak,
                                     const std::function<QString(const QString &)> &expandMacros);

private:
    QString FTitle;
    TCodeTemplates FTemplates;
};

} // namespace Korvex
