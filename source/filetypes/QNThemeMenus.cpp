/*
 * Fills the Themes and Highlight submenus after their two fixed entries and keeps their check
 * marks in step with the current theme or highlighter. BuildThemesMenu merges the theme names of
 * several folders, and addThemeEntries turns slash-separated names into nested submenus. Each
 * entry keeps its full name in a dynamic property, which checkThemes later reads to find the entry
 * to check. BuildHighlightMenu stores the language name the same way for
 * UpdateHighlightMenuChecks. Each build first clears what the last one added, so it can run again
 * whenever the folders or the registry change.
 */
#include "filetypes/QNThemeMenus.h"

#include "filetypes/QNHighlighter.h"
#include "filetypes/QNHighlighters.h"
#include "filetypes/QNSynEditTheme.h"
#include "platform/Tr.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMap>
#include <QMenu>

#include <algorithm>

namespace {

// Holds an entry's full relative name ("Sub/Dark"); actions without it, such as the fixed entries,
// are left alone when checks are set.
const char kThemeNameProperty[] = "kxThemeName";
// The language name behind an entry, whose caption follows the chosen language.
const char kHighlighterNameProperty[] = "kxHighlighterName";

// Keeps indexes 0 and 1 (the fixed command and separator). An action is deleted only when this
// menu is its parent; for a submenu's action the submenu itself is deleted when this menu is its
// parent. Anything else is only detached.
void clearAfterFixed(QMenu *menu)
{
    // A copy, because removing actions changes menu->actions() while the loop runs.
    const QList<QAction *> actions = menu->actions();
    for (qsizetype i = 2; i < actions.size(); ++i) {
        menu->removeAction(actions.at(i));
        if (actions.at(i)->parent() == menu)
            delete actions.at(i);
        else if (QMenu *sub = actions.at(i)->menu(); sub && sub->parent() == menu)
            delete sub;
    }
}

// Names that differ only in letter case keep no fixed order, since std::sort is not stable.
const auto byName = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };

// names are relative to prefix: "Dark" is an entry here, "Sub/Dark" goes into
// the submenu "Sub". Submenus come first, then the entries, each by name.
void addThemeEntries(QMenu *menu, const QStringList &names, const QString &prefix,
                     const QMap<QString, QString> &paths, const std::function<void(const QString &)> &select)
{
    // Example: {"Dark", "Sub/Dark", "Sub/Deep/Blue"} gives captions {"Dark"} and inner["Sub"] =
    // {"Dark", "Deep/Blue"}. The recursive call with prefix "Sub/" then puts "Blue" into a further
    // submenu "Deep".
    QMap<QString, QStringList> inner; // subfolder -> names inside it
    QStringList captions;
    for (const QString &name : names) {
        const qsizetype slash = name.indexOf(QLatin1Char('/'));
        if (slash < 0)
            captions << name;
        else
            inner[name.left(slash)] << name.mid(slash + 1);
    }
    QStringList subdirs = inner.keys();
    std::sort(subdirs.begin(), subdirs.end(), byName);
    for (const QString &sub : subdirs)
        addThemeEntries(menu->addMenu(sub), inner.value(sub), prefix + sub + QLatin1Char('/'), paths, select);
    std::sort(captions.begin(), captions.end(), byName);
    for (const QString &caption : captions) {
        const QString name = prefix + caption;
        QAction *a = menu->addAction(caption);
        a->setToolTip(paths.value(name));
        a->setStatusTip(paths.value(name));
        a->setCheckable(true);
        a->setProperty(kThemeNameProperty, name);
        // The connection's context is the menu, so it goes away when clearAfterFixed deletes the
        // entry or its menu.
        QObject::connect(a, &QAction::triggered, menu, [select, name] { select(name); });
    }
}

// Descends into every submenu, checking the entry whose stored name equals name and unchecking
// every other named entry.
void checkThemes(QMenu *menu, const QString &name)
{
    for (QAction *a : menu->actions()) {
        if (QMenu *sub = a->menu())
            checkThemes(sub, name);
        else if (a->property(kThemeNameProperty).isValid())
            a->setChecked(a->property(kThemeNameProperty).toString() == name);
    }
}

} // namespace

void BuildThemesMenu(QMenu *menu, const QStringList &themesFolders,
                     const std::function<void(const QString &)> &select)
{
    clearAfterFixed(menu);
    // The same listing as the Themes page's, so both show the same names.
    QMap<QString, QString> paths; // theme name -> file of the first folder that has it
    // Folder order decides: when the user's folder and the shipped folder both hold "Dark", the
    // path kept is the user's file.
    for (const QString &folder : themesFolders)
        for (const QString &name : ThemeNamesIn(folder))
            if (!paths.contains(name))
                paths.insert(name, QDir(folder).filePath(name + QStringLiteral(".cfg")));
    // The QMap keys come sorted case-sensitively; addThemeEntries sorts them again without case.
    addThemeEntries(menu, paths.keys(), QString(), paths, select);
}

void UpdateThemesMenuChecks(QMenu *menu, const QString &name)
{
    const QList<QAction *> actions = menu->actions();
    if (!actions.isEmpty()) {
        // The first action is the fixed "&Default" command. ThemeNamesIn never lists a top-level
        // "Default", so no built entry competes with it.
        actions.first()->setCheckable(true);
        actions.first()->setChecked(name == QLatin1String("Default"));
    }
    checkThemes(menu, name);
}

void BuildHighlightMenu(QMenu *menu, const TQNHighlighters &registry,
                        const std::function<void(TQNHighlighter *)> &select)
{
    clearAfterFixed(menu);
    for (const auto &entry : registry.List) {
        // The general highlighter is left out because the fixed "&Default" entry stands for it.
        if (entry.second == registry.Default)
            continue;
        QAction *a = menu->addAction(Korvex::Tr(entry.first));
        // The caption is translated, but the property keeps the untranslated name, so matching
        // against LanguageName does not depend on the translation.
        a->setProperty(kHighlighterNameProperty, entry.first);
        a->setCheckable(true);
        TQNHighlighter *h = entry.second;
        QObject::connect(a, &QAction::triggered, menu, [select, h] { select(h); });
    }
}

void UpdateHighlightMenuChecks(QMenu *menu, const TQNHighlighters &registry, const TQNHighlighter *current)
{
    const QList<QAction *> actions = menu->actions();
    // Also counts as general a distinct highlighter object that has the general one's language
    // name.
    const bool general = !current || current == registry.Default
        || (registry.Default && current->LanguageName == registry.Default->LanguageName);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QAction *a = actions.at(i);
        if (a->isSeparator())
            continue;
        a->setCheckable(true);
        // Index 0 is the fixed command. The separator is skipped, and because general is true for
        // a null current, current is never dereferenced.
        if (i == 0)
            a->setChecked(general);
        else
            a->setChecked(!general && a->property(kHighlighterNameProperty).toString() == current->LanguageName);
    }
}
