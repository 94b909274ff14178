#pragma once

#include "filetypes/QNColors.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// Which lexer colours a highlighter's text in the editor control.
enum class TLexerKind {
    None, // plain text, nothing coloured
    Cpp,
    CSharp,
    Java,
    JavaScript,
    Resource, // C-like lexer with resource-script keywords
    Fortran,
    Pascal,
    CSS,
    HTML,
    XML,
    Php,
    Batch,
    Perl,
    Python,
    SQL,
    Properties,
    Named, // a Scintilla lexer chosen by name (TQNHighlighter::ScintillaLexer)
    Dfm,   // our own lexer for form files
    Msg,   // our own lexer for highlighter-generator grammar files
    Bash,
    Makefile,
    CMake,
    Markdown,
    Json,
    Yaml,
    Diff,
    Lua,
};

// A named attribute of a highlighter and the lexer styles it colours.
struct THighlighterAttribute {
    QString Name;
    TColor Background = clNone;
    TColor Foreground = clNone;
    int Style = 0; // bits: 1 bold, 2 italic, 4 underline, 8 strike-out
    QList<int> Styles;
};

// One syntax highlighter: a language name, its named attributes and the lexer
// behind it. Editors of all documents share these objects, so changing an
// attribute recolours every document that uses the highlighter.
class TQNHighlighter : public QObject
{
    Q_OBJECT
public:
    TQNHighlighter(const QString &languageName, TLexerKind lexer, QObject *parent = nullptr);

    QString LanguageName;
    TLexerKind Lexer;
    QByteArray ScintillaLexer;     // for TLexerKind::Named
    QList<QByteArray> Keywords;    // keyword sets 0.. for lexers that take ours
    // Settings of a lexer chosen by name ("lexer.cpp.backquoted.strings" = "1").
    QList<QPair<QByteArray, QByteArray>> LexerProperties;
    QByteArray WordChars;          // characters of words; empty: the lexer's own
    QList<THighlighterAttribute> Attributes;

    THighlighterAttribute *Attribute(const QString &name);
    // Index of the attribute that colours a lexer style, -1 when none does.
    int AttributeOfStyle(int style) const;
    // Tells the editors using this highlighter to recolour.
    void NotifyChanged() { emit AttributesChanged(); }

signals:
    void AttributesChanged();
};

// The highlighters of the command module in its component order; "General" is
// the plain one. Created with parent as owner.
QList<TQNHighlighter *> CreateHighlighters(QObject *parent);
