#include "app/OptionsPages.h"

#include "platform/Tr.h"
#include "settings/uOptions.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Korvex {

// Pages of other subsystems join this list with one line each.
QList<TOptionsPageEntry> OptionsPageEntries()
{
    return {
        {4, "Run", [](QWidget *parent) { return new TfrmOptionsRun(parent); }},
    };
}

TfrmOptionsRun::TfrmOptionsRun(QWidget *parent)
    : TfrmOptions(parent)
{
    auto *rgRunSave = new QGroupBox(Tr("&Save before Run:"), this);
    rgRunSave->setObjectName("rgRunSave");
    auto *items = new QVBoxLayout(rgRunSave);
    auto *group = new QButtonGroup(this);
    const char *captions[3] = {"&Don't save", "&Prompt to save", "&Save without prompting"};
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
    rbRunSave[std::clamp(int(Options->Run.SaveAction), 0, 2)]->setChecked(true);
    WatchForChanges();
}

QString TfrmOptionsRun::SavePage()
{
    for (int i = 0; i < 3; ++i)
        if (rbRunSave[i]->isChecked())
            Options->Run.SaveAction = TRunSaveAction(i);
    return {};
}

} // namespace Korvex
