#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class TQNHighlighter;
class TQNHighlighters;

// The "Themes" and "Highlight" submenus. Both keep their first two entries (the
// "&Default" command and a separator, owned by the main window) and rebuild the rest.

// Lists the "*.cfg" files of the themes folders (subfolders become submenus)
// after the first two entries, by name; a name in an earlier folder (the user's
// copies) shadows the same name in a later one (the shipped themes). Clicking an
// entry calls select with the theme's name ("Dark", or "Sub/Dark" inside a
// subfolder). Errors leave the menu as far as it got.
void BuildThemesMenu(QMenu *menu, const QStringList &themesFolders,
                     const std::function<void(const QString &)> &select);
// Checks the "&Default" entry when name is "Default", else the entries of that theme.
void UpdateThemesMenuChecks(QMenu *menu, const QString &name);

// One entry per highlighter of the registry in its order, the general one left
// out, captioned with the language name.
void BuildHighlightMenu(QMenu *menu, const TQNHighlighters &registry,
                        const std::function<void(TQNHighlighter *)> &select);
// Checks "&Default" for the general highlighter, else the entry of its language.
void UpdateHighlightMenuChecks(QMenu *menu, const TQNHighlighters &registry, const TQNHighlighter *current);
