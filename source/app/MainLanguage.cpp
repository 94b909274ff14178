/*
 * Switches the user-interface language and re-labels the window. BuildLanguageMenu fills the
 * language menu from the language files found, one checkable, exclusive entry per language holding
 * its id and file name, then selects the stored language. SelectLanguage switches the translation,
 * falls back to the built-in language, and refreshes captions, encoding choices, the highlighter
 * menu and every document's status. retranslateUi builds each visible text from an English
 * original (the command table, ToolbarCaptions and each panel's first title), so switching back
 * restores them.
 */
#include "app/MainForm.h"

#include "app/Actions.h"
#include "app/CommandModule.h"
#include "app/MainOptions.h"
#include "app/QNToolTipManager.h"
#include "app/Translation.h"
#include "documents/uEditAppIntfs.h"
#include "filetypes/FileTypeModule.h"
#include "platform/Folders.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>

using Korvex::Translate;

namespace {

// Property names on menu entries and panels: an entry's language file, and a panel's original
// title.
constexpr const char *LanguageFile = "languageFile";
constexpr const char *EnglishTitle = "englishTitle";

QString withoutAccessKeys(QString caption)
{
    // Removes every "&", so "Servi&ce" becomes "Service", for texts shown without mnemonics.
    return caption.remove(QLatin1Char('&'));
}

// The English caption each toolbar takes its title from.
struct TToolbarCaption {
    const char *bar;
    const char *caption;
};
// Toolbar object names paired with the English caption each one is titled after.
constexpr TToolbarCaption ToolbarCaptions[] = {
    {"tbStandart", "Standart"}, {"tbView", "&View"},       {"tbEdit", "&Edit"},
    {"tbHTML", "&HTML"},        {"tbService", "Servi&ce"}, {"tbFastSearch", "Incremental Search"},
    {"tbBrowse", "Browse"},
};

} // namespace

void TfrmMain::BuildLanguageMenu()
{
    // Old entries are removed before the menu is refilled, so rebuilding does not repeat them.
    FLanguageMenu->clear();
    auto *group = new QActionGroup(FLanguageMenu);
    const QString folder = Korvex::Folders::ProgramFolder() + QStringLiteral("Language");
    for (const Korvex::TLanguageInfo &language : Korvex::FindLanguages(folder)) {
        QString caption = language.Name;
        // An "&" in a language name is doubled so it shows literally.
        QAction *item = FLanguageMenu->addAction(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
        item->setCheckable(true);
        item->setData(language.Id);
        item->setProperty(LanguageFile, language.FileName);
        item->setActionGroup(group);
        const int id = language.Id;
        connect(item, &QAction::triggered, this, [this, id] { SelectLanguage(id); });
    }
    // A stored 0 selects the built-in language.
    const int stored = Korvex::MainOptions::Language();
    SelectLanguage(stored == 0 ? Korvex::BuiltInLanguageId : stored);
}

void TfrmMain::SelectLanguage(int id)
{
    QAction *chosen = nullptr;
    QAction *builtIn = nullptr;
    // One pass finds both the requested entry and the built-in entry by their data id.
    for (QAction *item : FLanguageMenu->actions()) {
        if (item->data().toInt() == id)
            chosen = item;
        if (item->data().toInt() == Korvex::BuiltInLanguageId)
            builtIn = item;
    }
    // A language whose file is gone or became unreadable: the built-in one.
    Korvex::TLanguageInfo language{Korvex::BuiltInLanguageId, QString(), QString()};
    if (chosen)
        language = {id, chosen->text(), chosen->property(LanguageFile).toString()};
    // When the switch fails, the built-in language is switched to and checked; an id with no entry
    // is switched with the built-in info, e.g. id 7 without an entry ends with the built-in entry
    // checked.
    if (!Korvex::TTranslation::Switch(language)) {
        Korvex::TTranslation::Switch({Korvex::BuiltInLanguageId, QString(), QString()});
        chosen = builtIn;
    } else if (!chosen) {
        chosen = builtIn;
    }
    // Only the entry chosen above ends checked; none does if the built-in language has no entry.
    for (QAction *item : FLanguageMenu->actions())
        item->setChecked(item == chosen);
    retranslateUi();
    FCom->BuildEncodingChoices();
    FCom->AppendMenuSuffixes();
    // What is stored is the id the translation reports as current, not the requested one, so a
    // failed switch stores the built-in id.
    Korvex::MainOptions::SetLanguage(Korvex::TTranslation::CurrentId());
    setWindowTitle(QStringLiteral("Korvex"));
    RebuildHighlightersMenu();
    if (FileTypeModule)
        FileTypeModule->UpdateHighlightChecks(ActiveEditor ? ActiveEditor->GetHighlighter() : nullptr);
    // Captions ("noname1") and the status bar are the documents' own texts.
    if (EditorManager)
        for (int i = 0; i < EditorManager->GetCount(); ++i)
            if (const auto editor = EditorManager->GetEditor(i))
                editor->UpdateStatus();
}

// Every text a person sees in the window follows the current language; the
// English originals stay in the command table, so switching back restores them.
void TfrmMain::retranslateUi()
{
    // Caption and hint are translated from each command's definition; an empty translated hint
    // leaves the tooltip as it was.
    for (QAction *action : alMain->Actions()) {
        const TCommandDef *def = alMain->Definition(action);
        action->setText(Translate(QString::fromUtf8(def->Caption)));
        const QString hint = Translate(QString::fromUtf8(def->Hint));
        action->setStatusTip(hint);
        if (!hint.isEmpty())
            action->setToolTip(hint);
    }
    // Submenus named after caption commands: their entries in the menu bar and in
    // the parent menus (a toolbar drop-down takes over the submenu's own title).
    QList<QWidget *> containers{menuBar()};
    // A submenu named "mi" plus a name takes the caption of the command "ac" plus that name, e.g.
    // "miFile" takes "acFile".
    for (QMenu *menu : findChildren<QMenu *>())
        containers << menu;
    for (QWidget *container : std::as_const(containers))
        for (QAction *entry : container->actions()) {
            const QMenu *submenu = entry->menu();
            const QString name = submenu ? submenu->objectName() : QString();
            if (name.startsWith(QLatin1String("mi")))
                if (QAction *caption = Command(QStringLiteral("ac") + name.mid(2)))
                    entry->setText(caption->text());
        }
    for (QToolBar *bar : findChildren<QToolBar *>()) {
        for (QAction *button : bar->actions()) {
            const QString name = button->objectName();
            // Drop-down buttons named "tb" plus a name take the matching "ac" command's caption,
            // without access keys.
            if (button->menu() && name.startsWith(QLatin1String("tb")))
                if (QAction *caption = Command(QStringLiteral("ac") + name.mid(2)))
                    button->setText(withoutAccessKeys(caption->text()));
        }
    }
    for (const TToolbarCaption &entry : ToolbarCaptions)
        if (auto *bar = findChild<QToolBar *>(QString::fromLatin1(entry.bar)))
            bar->setWindowTitle(withoutAccessKeys(Translate(QString::fromLatin1(entry.caption))));
    // Tool panels keep the title they were created with as their English original.
    for (QDockWidget *panel : findChildren<QDockWidget *>()) {
        // The first call records each panel's current title as its English original; later calls
        // translate from that record, never from a translated title.
        if (!panel->property(EnglishTitle).isValid())
            panel->setProperty(EnglishTitle, panel->windowTitle());
        panel->setWindowTitle(Translate(panel->property(EnglishTitle).toString()));
    }
    if (edFastSearch)
        edFastSearch->setPlaceholderText(tr("Find"));
    // The notification header is set only when item 0 exists.
    if (TT && TT->Count() > 0)
        TT->Item(0).Header = tr("Information");
    if (FLoadProgress) {
        FLoadProgress->setFormat(tr("Loading %p%"));
        FLoadCancel->setText(tr("Cancel"));
    }
}
