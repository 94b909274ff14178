/*
 * Builds the replace dialog on top of the find dialog. It puts a replacement row into the base
 * class's text grid under the search row and adds two checkboxes to its options group. It relabels
 * the two find buttons, so the ResultOk and ResultAll codes they already return now mean replace
 * and replace all.
 */
#include "search/ReplaceDialog.h"

#include "search/QNCombosMRU.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TdlgReplace::TdlgReplace(QWidget *parent, QMenu *regExpMenu, QMenu *escapeMenu, Korvex::TAppXmlStorage *history)
    : TdlgSearch(parent, regExpMenu, history)
{
    setObjectName(QStringLiteral("dlgReplace"));
    setWindowTitle(tr("Replace"));

    auto *lblReplace = new QLabel(tr("&Replace:"), this);
    cbReplaceText = new TQNComboBoxMRU(this);
    cbReplaceText->setObjectName(QStringLiteral("cbReplaceText"));
    cbReplaceText->SetAutoMRU(true);
    cbReplaceText->SetCaseSensitive(false);
    cbReplaceText->SetPopupMenu(escapeMenu);
    lblReplace->setBuddy(cbReplaceText);
    btnControlChars = new QToolButton(this);
    btnControlChars->setObjectName(QStringLiteral("btnControlChars"));
    btnControlChars->setText(QStringLiteral(">"));
    FTextGrid->addWidget(lblReplace, 1, 0);
    FTextGrid->addWidget(cbReplaceText, 1, 1);
    FTextGrid->addWidget(btnControlChars, 1, 2);

    // The cast holds because the base constructor gives grpOptions a QVBoxLayout.
    auto *options = static_cast<QVBoxLayout *>(grpOptions->layout());
    chkEscape = new QCheckBox(tr("Escape se&quences"), this);
    chkEscape->setObjectName(QStringLiteral("chkEscape"));
    chkReportCount = new QCheckBox(tr("Report C&ount"), this);
    chkReportCount->setObjectName(QStringLiteral("chkReportCount"));
    options->addWidget(chkEscape);
    options->addWidget(chkReportCount);

    // With no escape menu, the ">" button is left without a menu.
    if (escapeMenu) {
        btnControlChars->setMenu(escapeMenu);
        btnControlChars->setPopupMode(QToolButton::InstantPopup);
        connect(escapeMenu, &QMenu::triggered, this, [this](QAction *item) {
            // The item's status tip is the text inserted. Choosing an escape implies escape
            // sequences, so the option is switched on with it.
            InsertPattern(cbReplaceText, item->statusTip());
            chkEscape->setChecked(true);
        });
    }
    bnFind->setText(tr("&Replace"));
    bnFindAll->setText(tr("Replace &All"));
    // Puts the replacement box right after the search box in the tab order, ahead of the options.
    setTabOrder(cbSearchText, cbReplaceText);
}
