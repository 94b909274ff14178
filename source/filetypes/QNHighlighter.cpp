/*
 * Builds highlighter objects named after their language, and finds attributes by exact,
 * case-sensitive name or by a lexer style they list, each search returning the first hit.
 */
#include "filetypes/QNHighlighter.h"

TQNHighlighter::TQNHighlighter(const QString &languageName, TLexerKind lexer, QObject *parent)
    : QObject(parent)
    , LanguageName(languageName)
    , Lexer(lexer)
{
    setObjectName(languageName);
}

THighlighterAttribute *TQNHighlighter::Attribute(const QString &name)
{
    for (THighlighterAttribute &a : Attributes)
        if (a.Name == name)
            return &a;
    return nullptr;
}

int TQNHighlighter::AttributeOfStyle(int style) const
{
    for (qsizetype i = 0; i < Attributes.size(); ++i)
        if (Attributes.at(i).Styles.contains(style))
            return int(i);
    return -1;
}
