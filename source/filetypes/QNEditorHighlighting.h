#pragma once

#include "filetypes/QNColors.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;
class QsciLexer;
class QsciScintilla;
class TQNHighlighter;
class TQNSynEditTheme;
struct TQNFont;

// Bridges the highlighter registry and the theme to the editor control: the only
// place that turns stored colours, fonts and attributes into QScintilla settings.

// A stored colour as a Qt colour; system colours come from the application
// palette. clNone and clDefault give an invalid colour (the caller's fallback).
QColor ToQColor(TColor color);
// A stored font; a family that is not installed becomes the system's fixed-width
// font at the same size (the stored name is left as it is).
QFont ToQFont(const TQNFont &font);
// The character height of the font whose cell (ascent plus descent) is
// cellHeight pixels, measured with the font's metrics.
double MeasuredCharacterHeight(const TQNFont &font, int cellHeight);

// Gives the editor the highlighter's lexer (a fresh one owned by the editor);
// the general highlighter or null leaves the text plain. The lexer follows later
// changes of the highlighter's attributes and of the theme applied to the editor.
void SetEditorHighlighter(QsciScintilla *editor, TQNHighlighter *highlighter);
TQNHighlighter *EditorHighlighter(const QsciScintilla *editor);
// The lexer built for a highlighter (not installed anywhere); null for plain text.
QsciLexer *CreateLexer(TQNHighlighter *highlighter, QObject *parent);

// A tool panel's list (project, explorer) in the theme's tool font and colours.
void ApplyToolTheme(QWidget *view, const TQNSynEditTheme &theme);

// The theme's text font and colours as applied to an editor (read mode's size aside).
void EditorThemeLook(const QsciScintilla *editor, QFont *font, QColor *color, QColor *paper);
// Gives a copy of an editor (for printing) the source's theme look and, with
// highlight, its highlighter; without, the plain look.
void CopyEditorLook(const QsciScintilla *source, QsciScintilla *copy, bool highlight);

// Applies the theme to one editor: font, colours, selection, gutter, right edge,
// active line and caret; then fires the theme's OnThemeChange.
void ApplyTo(const TQNSynEditTheme &theme, QsciScintilla *editor);
// Read mode's look: no caret and no caret line, the text in the theme's read-mode
// font size. Later theme and highlighter changes keep it until it is turned off.
void ApplyReadMode(const TQNSynEditTheme &theme, QsciScintilla *editor, bool on);
// The caret shape of the theme for insert or overwrite mode (call when the mode changes).
void ApplyCaretShape(const TQNSynEditTheme &theme, QsciScintilla *editor, bool overwrite);
