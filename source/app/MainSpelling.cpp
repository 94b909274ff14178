/*
 * Wires spelling to the command module's spell service. Errors are shown as notifications, and
 * questions about a word are asked in a dialog. A change of the auto-check setting reconfigures
 * the service, reapplies options to every editor and refreshes command states. applySpellOptions
 * turns the settings into service settings, and prepares or releases the checker to match
 * auto-check. Because it switches auto-check off itself for Word, it can run twice per change.
 */
#include "app/Actions.h"
#include "app/CommandModule.h"
#include "app/MainForm.h"
#include "documents/DocumentOptions.h"
#include "documents/uEditAppIntfs.h"
#include "services/SpellCheckDialog.h"
#include "services/SpellService.h"
#include "settings/uOptions.h"

#include <QAction>
#include <QApplication>

// Spelling commands and the spell checker's settings.

using namespace Korvex;

void TfrmMain::bindSpellCommands()
{
    TSpellService *spell = FCom->Spell;
    connect(spell, &TSpellService::Error, this, [this](const QString &message) { ShowNotification(message); });
    // The dialog's parent is whatever window is active when the question comes; the service's
    // readiness is passed on to the dialog.
    spell->Asker = [spell](const QString &word, const QStringList &suggestions, QString &replacement) {
        QWidget *parent = QApplication::activeWindow();
        return TdlgSpellCheck::Ask(parent, word, suggestions, spell->Ready(), replacement);
    };
    // Without settings there is no change signal to follow.
    if (Options)
        connect(Options, &TOptions::SpellAutoChanged, this, [this] {
            // Order matters: the service is reconfigured before every editor reapplies options,
            // and commands update last so the checkbox shows the new state.
            applySpellOptions();
            if (EditorManager)
                EditorManager->ApplyOptionsToAll();
            UpdateCommands();
        });

    TCommandList *c = alMain;
    c->Action(QStringLiteral("acViewAutoSpellCheck"))->setCheckable(true);
    c->SetUpdate("acViewAutoSpellCheck", [](QAction *a) {
        // With the Word checker auto-check is disabled; it also needs an active document.
        const bool word = Options && Options->Spell.SpellChecker == TSpellChecker::scWord;
        a->setEnabled(ActiveEditor && !word);
        a->setChecked(Options && Options->Spell.Auto());
    });
    c->SetExecute("acViewAutoSpellCheck", [](QAction *a) {
        // Writing the setting raises SpellAutoChanged, whose handler above does the rest.
        if (Options)
            Options->Spell.SetAuto(a->isChecked());
    });
}

void TfrmMain::applySpellOptions()
{
    if (!Options || !FCom)
        return;
    TSpellOptions &o = Options->Spell;
    // Word cannot check here, so it cannot check as one types either.
    if (o.SpellChecker == TSpellChecker::scWord && o.Auto()) {
        o.SetAuto(false);
        return; // the change comes back here through SpellAutoChanged
    }
    TSpellSettings settings;
    // scAspell maps to seAspell and scWord to seWord; any other checker uses seStd.
    settings.Engine = o.SpellChecker == TSpellChecker::scAspell ? TSpellEngine::seAspell
        : o.SpellChecker == TSpellChecker::scWord               ? TSpellEngine::seWord
                                                                : TSpellEngine::seStd;
    settings.StdDictionary = o.StdDictionary;
    settings.AspellDictionaries = o.ASpellDictionaries;
    settings.IgnoreNum = o.IgnoreNum;
    settings.IgnoreCase = o.IgnoreCase;
    settings.LegacyCodepage = DocumentOptions::LegacyCodepage();
    TSpellService *spell = FCom->Spell;
    spell->Configure(settings);
    // Auto-check keeps the checker prepared; without it the checker's resources are released.
    if (o.Auto())
        spell->Prepare();
    else
        spell->Release();
    // Only the active editor is refreshed here; the SpellAutoChanged handler reaches all of them.
    if (ActiveEditor)
        ActiveEditor->ApplyOptions();
}
