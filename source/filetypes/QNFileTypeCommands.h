#pragma once

#include <QString>

class QsciScintilla;
class TQNHighlighter;
class TQNHighlighters;
struct TFileTypeItem;

// Applies a file type to an editor: highlighter (the general one when the name
// is no highlighter's language), auto-indent, smart tabs, tabs or spaces and tab
// width. Returns the highlighter set; the caller updates the Highlight menu.
TQNHighlighter *ApplyFileType(QsciScintilla *editor, const TFileTypeItem &type, const TQNHighlighters &registry);

// The code-template library of a type: <programFolder>/Autocomplete/<Autocomplete>.
// Empty when the file does not exist (the template expander is then emptied).
QString TemplateLibraryPath(const TFileTypeItem &type, const QString &programFolder);

// "Help for Current Filetype...": enabled when the type's help file exists.
bool CanShowFileTypeHelp(const TFileTypeItem *type);
// Looks up the word at the caret in the type's help file: ".htm"/".html" open with
// the desktop's default program, ".chm" with an installed CHM viewer (none: nothing),
// ".hlp" and anything else: nothing. Returns whether a program was started.
bool ShowFileTypeHelp(QsciScintilla *editor, const TFileTypeItem &type);
// The word the help command looks up: letters and digits at or right of the caret.
QString HelpKeyword(QsciScintilla *editor);
