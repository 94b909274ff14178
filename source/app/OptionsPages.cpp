/*
 * Lists the options dialog's pages, each with a number, a name and a factory, and defines the
 * small Run page. Each factory builds its page only when called. The spell-check and associate
 * pages get a file-picker lambda bound to the command module that existed at that call. The Run
 * page maps three radio buttons to the stored save-before-run action, with button index equal to
 * the TRunSaveAction value.
 */
#include "app/OptionsPages.h"

#include "app/CommandModule.h"
#include "app/OptionsPageServices.h"
#include "platform/Tr.h"
#include "services/OptionsSpellCheckForm.h"
#include "services/SpellService.h"
#include "settings/OptionsAutocorrectForm.h"
#include "settings/uOptions.h"
#include "shell/OptionsAssociateForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Korvex {

namespace {
TfrmOptions *NewSpellCheckPage(QWidget *parent)
{
    TdmCom *com = dmCom;
    // Without a command module the page uses the global SpellService, and its picker reports
    // false.
    return new TfrmOptionsSpellCheck(parent, com ? com->Spell : SpellService, [com](QWidget *owner, QString &file) {
        return com && com->ExecuteFileDialog(owner, false, QStringLiteral("dlgOpenDictionary"),
                                             Tr("Dictionary Files (*.dic)"), QStringLiteral("dic"), file);
    });
}

TfrmOptions *NewAssociatePage(QWidget *parent)
{
    TdmCom *com = dmCom;
    return new TfrmOptionsAssociate(parent, [com](QWidget *owner, QString &file) {
        return com && com->ExecuteFileDialog(owner, true, QStringLiteral("dlgSaveAssociations"),
                                             Tr("Text Files (*.txt)"), QStringLiteral("txt"), file);
    });
}
} // namespace

// Pages of other subsystems join this list with one line each.
QList<TOptionsPageEntry> OptionsPageEntries()
{
    // The leading numbers run from 0 in list order.
    return {
        {0, "General", [](QWidget *parent) { return CreateGeneralOptionsPage(parent); }},
        {1, "Associate", [](QWidget *parent) { return NewAssociatePage(parent); }},
        {2, "File Types", [](QWidget *parent) { return CreateFileTypeOptionsPage(parent); }},
        {3, "Themes", [](QWidget *parent) { return CreateThemesOptionsPage(parent); }},
        {4, "Run", [](QWidget *parent) { return new TfrmOptionsRun(parent); }},
        {5, "Spell Check", [](QWidget *parent) { return NewSpellCheckPage(parent); }},
        {6, "Autocorrect", [](QWidget *parent) { return new TfrmOptionsAutocorrect(parent); }},
    };
}

TfrmOptionsRun::TfrmOptionsRun(QWidget *parent)
    : TfrmOptions(parent)
{
    auto *rgRunSave = new QGroupBox(Tr("&Save before Run:"), this);
    rgRunSave->setObjectName("rgRunSave");
    auto *items = new QVBoxLayout(rgRunSave);
    // Button ids equal the action values 0 to 2.
    auto *group = new QButtonGroup(this);
    const char *captions[3] = {"&Don't save", "&Prompt to save", "Save &without prompting"};
    for (int i = 0; i < 3; ++i) {
        rbRunSave[i] = new QRadioButton(Tr(captions[i]), rgRunSave);
        group->addButton(rbRunSave[i], i);
        items->addWidget(rbRunSave[i]);
    }
    auto *column = new QVBoxLayout(this);
    column->addWidget(rgRunSave);
    column->addStretch(1);
}

void TfrmOptionsRun::LoadPage()
{
    // A stored value out of range is clamped, so one button is always checked; for example 5
    // checks the third button and -1 the first.
    rbRunSave[std::clamp(int(Options->Run.SaveAction), 0, 2)]->setChecked(true);
    WatchForChanges();
}

QString TfrmOptionsRun::SavePage()
{
    // Stores the index of the checked button; if none is checked, the stored action is left
    // unchanged.
    for (int i = 0; i < 3; ++i)
        if (rbRunSave[i]->isChecked())
            Options->Run.SaveAction = TRunSaveAction(i);
    return {};
}

} // namespace Korvex
