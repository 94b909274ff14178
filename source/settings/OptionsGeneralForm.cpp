/*
 * General options page covering the interface type, instance and tab switches, session restore,
 * codepages, external-change monitoring, and a date/time format with a live preview. Work outside
 * the page goes through the TGeneralPageServices callbacks: the encoding list, the encoding
 * editor, the format preview, apply-to-all and the restart prompt. Each callback is called only if
 * it is set. For each codepage box, a keep value holds a stored codepage that the list lacks, and
 * SavePage writes it back until the user picks an entry in that box.
 */
#include "settings/OptionsGeneralForm.h"

#include "platform/Tr.h"
#include "settings/uOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using Korvex::Tr;
using namespace Korvex;

TfrmOptionsMain::TfrmOptionsMain(QWidget *parent, TGeneralPageServices services)
    : TfrmOptions(parent)
    , FServices(std::move(services))
{
    setObjectName(QStringLiteral("frmOptionsMain"));
    gbInterface = new QGroupBox(Tr("&Interface type (need restart):"), this);
    gbInterface->setObjectName(QStringLiteral("gbInterface"));
    rbMDI = new QRadioButton(Tr("&MDI"), gbInterface);
    rbMDI->setObjectName(QStringLiteral("rbMDI"));
    rbSDI = new QRadioButton(Tr("&SDI"), gbInterface);
    rbSDI->setObjectName(QStringLiteral("rbSDI"));
    chkOneInst = new QCheckBox(Tr("On&e Instance"), gbInterface);
    chkOneInst->setObjectName(QStringLiteral("chkOneInst"));
    chkShowTabs = new QCheckBox(Tr("Always Show Tabs"), gbInterface);
    chkShowTabs->setObjectName(QStringLiteral("chkShowTabs"));
    chkRestoreSession = new QCheckBox(Tr("&Reopen the last session's documents at start"), gbInterface);
    chkRestoreSession->setObjectName(QStringLiteral("chkRestoreSession"));
    auto *interfaceLayout = new QGridLayout(gbInterface);
    interfaceLayout->addWidget(rbMDI, 0, 0);
    interfaceLayout->addWidget(rbSDI, 1, 0);
    interfaceLayout->addWidget(chkOneInst, 0, 1);
    interfaceLayout->addWidget(chkShowTabs, 1, 1);
    interfaceLayout->addWidget(chkRestoreSession, 2, 0, 1, 2);

    gbCodepage = new QGroupBox(Tr("Codepage:"), this);
    gbCodepage->setObjectName(QStringLiteral("gbCodepage"));
    chkAutodefaultCP = new QCheckBox(Tr("Autodefine Codepage"), gbCodepage);
    chkAutodefaultCP->setObjectName(QStringLiteral("chkAutodefaultCP"));
    cbDefCP = new QComboBox(gbCodepage);
    cbDefCP->setObjectName(QStringLiteral("cbDefCP"));
    cbConCP = new QComboBox(gbCodepage);
    cbConCP->setObjectName(QStringLiteral("cbConCP"));
    // The lambda captures its box, so codepageChosen knows which keep value to reset. activated
    // fires only on user choice, not on setCurrentIndex.
    for (QComboBox *box : {cbDefCP, cbConCP}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(20);
        connect(box, &QComboBox::activated, this, [this, box] { codepageChosen(box); });
    }
    auto *codepageLayout = new QFormLayout(gbCodepage);
    codepageLayout->addRow(chkAutodefaultCP);
    codepageLayout->addRow(Tr("Default Codepage:"), cbDefCP);
    codepageLayout->addRow(Tr("Console Codepage:"), cbConCP);

    rgFileNotify = new QGroupBox(Tr("Monitor for e&xternal changes:"), this);
    rgFileNotify->setObjectName(QStringLiteral("rgFileNotify"));
    auto *notifyLayout = new QVBoxLayout(rgFileNotify);
    // The button index is the TFileChangedAction value: LoadPage checks button
    // int(FileNotifyType), and SavePage casts the checked index back. The order must therefore
    // match that enum. Object names run from rgFileNotify0 to rgFileNotify3.
    for (const char *caption : {"&Disabled", "&Notify only", "&Prompt to reload", "Reload &without prompting"}) {
        auto *item = new QRadioButton(Tr(caption), rgFileNotify);
        item->setObjectName(QStringLiteral("rgFileNotify%1").arg(FNotifyItems.size()));
        notifyLayout->addWidget(item);
        FNotifyItems << item;
    }

    gbDateTimeFormat = new QGroupBox(Tr("Date\\Time Format:"), this);
    gbDateTimeFormat->setObjectName(QStringLiteral("gbDateTimeFormat"));
    edDateTimeFormat = new QLineEdit(gbDateTimeFormat);
    edDateTimeFormat->setObjectName(QStringLiteral("edDateTimeFormat"));
    lblDateTime = new QLabel(gbDateTimeFormat);
    lblDateTime->setObjectName(QStringLiteral("lblDateTime"));
    lblDateTime->setAlignment(Qt::AlignCenter);
    auto *dateLayout = new QVBoxLayout(gbDateTimeFormat);
    dateLayout->addWidget(edDateTimeFormat);
    dateLayout->addWidget(lblDateTime);
    // textChanged also fires for setText in LoadPage, so the preview is filled on load and then on
    // every keystroke.
    connect(edDateTimeFormat, &QLineEdit::textChanged, this, &TfrmOptionsMain::updatePreview);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbInterface);
    layout->addWidget(gbCodepage);
    layout->addWidget(rgFileNotify);
    layout->addWidget(gbDateTimeFormat);
    layout->addStretch();
}

// The data of each entry is its codepage number, and with no EncodingChoices service the box stays
// empty. If the stored codepage is found, keep becomes -1. For example, a stored 1250 missing from
// the list shows entry 0, sets keep to 1250, and SavePage stores 1250 unchanged. At least ten rows
// show when the box opens, or the whole list if it is longer.
void TfrmOptionsMain::fillCodepages(QComboBox *box, int codepage, int &keep)
{
    box->clear();
    const QList<QPair<QString, int>> choices = FServices.EncodingChoices ? FServices.EncodingChoices()
                                                                         : QList<QPair<QString, int>>();
    for (const auto &[text, page] : choices)
        box->addItem(text, page);
    box->setMaxVisibleItems(qMax(10, box->count()));
    const int found = box->findData(codepage);
    box->setCurrentIndex(found >= 0 ? found : 0);
    keep = found >= 0 ? -1 : codepage;
}

void TfrmOptionsMain::LoadPage()
{
    // Without Options no control is filled and no change signals are connected.
    if (!Options)
        return;
    FLoading = true;
    (Options->App.IntType == TInterfaceType::itSDI ? rbSDI : rbMDI)->setChecked(true);
    chkOneInst->setChecked(Options->App.OneInstance);
    chkShowTabs->setChecked(Options->App.AlwaysShowTabs());
    chkRestoreSession->setChecked(Options->App.RestoreSession);
    fillCodepages(cbDefCP, Options->Codepage.Default, FKeepDefault);
    fillCodepages(cbConCP, Options->Codepage.Console, FKeepConsole);
    const int notify = int(Options->App.FileNotifyType);
    // A stored value outside the four buttons leaves all of them unchecked.
    if (notify >= 0 && notify < FNotifyItems.size())
        FNotifyItems[notify]->setChecked(true);
    chkAutodefaultCP->setChecked(Options->Codepage.Auto);
    edDateTimeFormat->setText(Options->Editor.DateTimeFormat);
    updatePreview();
    FLoading = false;
    WatchForChanges();
}

// Any user choice ends the kept codepage for this box, so the box's own entry is saved from then
// on.
void TfrmOptionsMain::codepageChosen(QComboBox *box)
{
    const int index = box->currentIndex();
    if (index < 0)
        return;
    // Chosen by the user: the box's own entry counts from now on.
    (box == cbDefCP ? FKeepDefault : FKeepConsole) = -1;
    // Separator entries have empty text, and choosing one falls back to the first entry.
    if (box->currentText().isEmpty()) {
        box->setCurrentIndex(0); // a separator
    } else if (index == box->count() - 1 && box->currentData().toInt() == 0) {
        // "Edit...": a confirmed list reloads the whole page from the settings.
        if (FServices.EditEncodings && FServices.EditEncodings(this))
            LoadPage();
        (box == cbDefCP ? FKeepDefault : FKeepConsole) = -1;
        // LoadPage may have set the keep value again from the stored codepage, which is why it is
        // cleared once more. The box then leaves "Edit..." for its first entry, and that entry is
        // what gets saved.
        box->setCurrentIndex(0);
    }
    SetModified();
}

// For example, keep 1250 returns 1250 whatever the box shows; keep -1 returns the data of the
// selected entry.
int TfrmOptionsMain::chosenCodepage(const QComboBox *box, int keep) const
{
    if (keep >= 0)
        return keep;
    return box->currentData().toInt();
}

QString TfrmOptionsMain::SavePage()
{
    if (!Options)
        return {};
    // The old values are captured so that a change in either one can trigger the restart prompt
    // below.
    const TInterfaceType oldType = Options->App.IntType;
    const bool oldOneInstance = Options->App.OneInstance;
    Options->App.IntType = rbMDI->isChecked() ? TInterfaceType::itMDI : TInterfaceType::itSDI;
    Options->App.OneInstance = chkOneInst->isChecked();
    Options->App.RestoreSession = chkRestoreSession->isChecked();
    // If no button is checked, FileNotifyType keeps its stored value.
    for (int i = 0; i < FNotifyItems.size(); ++i)
        if (FNotifyItems[i]->isChecked())
            Options->App.FileNotifyType = TFileChangedAction(i);
    Options->Codepage.Auto = chkAutodefaultCP->isChecked();
    Options->Codepage.Default = chosenCodepage(cbDefCP, FKeepDefault);
    Options->Codepage.Console = chosenCodepage(cbConCP, FKeepConsole);
    Options->App.SetAlwaysShowTabs(chkShowTabs->isChecked());
    if (FServices.ApplyOptionsToAll)
        FServices.ApplyOptionsToAll();
    Options->Editor.DateTimeFormat = edDateTimeFormat->text();
    if ((Options->App.IntType != oldType || Options->App.OneInstance != oldOneInstance) && FServices.Inform)
        FServices.Inform(this, Tr("Application should be restarted. Restart now?"));
    // Always empty: nothing on this page reports a storage problem.
    return {};
}

void TfrmOptionsMain::updatePreview()
{
    // The preview is empty when no FormatDateTime service is set.
    lblDateTime->setText(FServices.FormatDateTime ? FServices.FormatDateTime(edDateTimeFormat->text()) : QString());
}
