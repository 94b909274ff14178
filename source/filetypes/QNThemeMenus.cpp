#include "filetypes/QNThemeMenus.h"

#include "filetypes/QNHighlighter.h"
#include "filetypes/QNHighlighters.h"
#include "platform/Tr.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMenu>

namespace {

const char kThemeNameProperty[] = "kxThemeName";
// The language name behind an entry, whose caption follows the chosen language.
const char kHighlighterNameProperty[] = "kxHighlighterName";

void clearAfterFixed(QMenu *menu)
{
    const QList<QAction *> actions = menu->actions();
    for (qsizetype i = 2; i < actions.size(); ++i) {
        menu->removeAction(actions.at(i));
        if (actions.at(i)->parent() == menu)
            delete actions.at(i);
        else if (QMenu *sub = actions.at(i)->menu(); sub && sub->parent() == menu)
            delete sub;
    }
}

void addThemeEntries(QMenu *menu, const QString &folder, const QString &prefix,
                     const std::function<void(const QString &)> &select, int depth)
{
    if (depth > 8) // a link cycle must not hang the menu
        return;
    const QDir dir(folder);
    const QFileInfoList subdirs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &sub : subdirs) {
        QMenu *child = menu->addMenu(sub.fileName());
        addThemeEntries(child, sub.filePath(), prefix + sub.fileName() + QLatin1Char('/'), select, depth + 1);
        if (child->isEmpty())
            delete child;
    }
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        const QString caption = file.completeBaseName();
        // "Default" always means the built-in theme, which has its own entry.
        if (prefix.isEmpty() && caption.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
            continue;
        QAction *a = menu->addAction(caption);
        a->setToolTip(file.filePath());
        a->setStatusTip(file.filePath());
        a->setCheckable(true);
        const QString name = prefix + caption;
        a->setProperty(kThemeNameProperty, name);
        QObject::connect(a, &QAction::triggered, menu, [select, name] { select(name); });
    }
}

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

void BuildThemesMenu(QMenu *menu, const QString &themesFolder, const std::function<void(const QString &)> &select)
{
    clearAfterFixed(menu);
    addThemeEntries(menu, themesFolder, QString(), select, 0);
}

void UpdateThemesMenuChecks(QMenu *menu, const QString &name)
{
    const QList<QAction *> actions = menu->actions();
    if (!actions.isEmpty()) {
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
        if (entry.second == registry.Default)
            continue;
        QAction *a = menu->addAction(Korvex::Tr(entry.first));
        a->setProperty(kHighlighterNameProperty, entry.first);
        a->setCheckable(true);
        TQNHighlighter *h = entry.second;
        QObject::connect(a, &QAction::triggered, menu, [select, h] { select(h); });
    }
}

void UpdateHighlightMenuChecks(QMenu *menu, const TQNHighlighters &registry, const TQNHighlighter *current)
{
    const QList<QAction *> actions = menu->actions();
    const bool general = !current || current == registry.Default
        || (registry.Default && current->LanguageName == registry.Default->LanguageName);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QAction *a = actions.at(i);
        if (a->isSeparator())
            continue;
        a->setCheckable(true);
        if (i == 0)
            a->setChecked(general);
        else
            a->setChecked(!general && a->property(kHighlighterNameProperty).toString() == current->LanguageName);
    }
}
