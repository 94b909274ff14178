/*
 * Implements the recode dialog: two lists that each offer every code page, a preview check box,
 * and a preview editor below them. Both lists start at the document's page. Changing either list's
 * current row calls updatePreview, which recodes only the sample and reloads it into the preview
 * while the preview is visible. SetPreviewShown keeps the check box and the preview's visibility
 * in step, growing or shrinking the dialog by FPreviewHeight.
 */
#include "app/EncodingDialog.h"

#include "documents/EditorControl.h"
#include "encodings/CodepageList.h"
#include "encodings/TextFile.h"
#include "platform/Tr.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TdlgEncoding::TdlgEncoding(QWidget *parent, const QByteArray &sample, int documentCodepage, bool preview)
    : QDialog(parent)
    , FSample(sample)
    , FDocumentCodepage(documentCodepage)
{
    setObjectName(QStringLiteral("dlgEncoding"));
    setWindowTitle(Korvex::Tr("Encoding"));
    lbFrom = new QListWidget(this);
    lbFrom->setObjectName(QStringLiteral("lbFrom"));
    lbTo = new QListWidget(this);
    lbTo->setObjectName(QStringLiteral("lbTo"));
    for (QListWidget *list : {lbFrom, lbTo}) {
        list->setMinimumSize(249, 217);
        // Both lists get the same entries in the same order, each carrying its code page under
        // Qt::UserRole.
        for (const Korvex::TCodepageEntry &entry : Korvex::CodepageList().Entries()) {
            auto *item = new QListWidgetItem(Korvex::Tr(entry.name), list);
            item->setData(Qt::UserRole, entry.codepage);
        }
    }
    auto *fromLabel = new QLabel(Korvex::Tr("&From:"), this);
    fromLabel->setBuddy(lbFrom);
    auto *toLabel = new QLabel(Korvex::Tr("&To:"), this);
    toLabel->setBuddy(lbTo);
    chkPreview = new QCheckBox(Korvex::Tr("&Preview"), this);
    chkPreview->setObjectName(QStringLiteral("chkPreview"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Korvex::Tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Korvex::Tr("&Cancel"));
    FPreview = new TEditorControl(this);
    FPreview->setObjectName(QStringLiteral("Preview"));
    FPreview->SetPreviewMode();
    FPreview->setFixedHeight(FPreviewHeight);
    FPreview->hide();

    auto *grid = new QGridLayout(this);
    grid->addWidget(fromLabel, 0, 0);
    grid->addWidget(toLabel, 0, 1);
    grid->addWidget(lbFrom, 1, 0);
    grid->addWidget(lbTo, 1, 1);
    grid->addWidget(chkPreview, 2, 0);
    grid->addWidget(buttons, 2, 1);
    grid->addWidget(FPreview, 3, 0, 1, 2);
    grid->setRowStretch(1, 1);
    resize(520, 306);

    // The text as it is: both lists at the document's page.
    selectCodepage(lbFrom, documentCodepage);
    selectCodepage(lbTo, documentCodepage);
    // These are connected after the initial selection, so selecting the document's page does not
    // call updatePreview.
    connect(lbFrom, &QListWidget::currentRowChanged, this, &TdlgEncoding::updatePreview);
    connect(lbTo, &QListWidget::currentRowChanged, this, &TdlgEncoding::updatePreview);
    connect(chkPreview, &QCheckBox::toggled, this, &TdlgEncoding::SetPreviewShown);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    SetPreviewShown(preview);
}

int TdlgEncoding::codepageOf(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    // 0 means the list has no current row; updatePreview treats that as no recoding.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void TdlgEncoding::selectCodepage(QListWidget *list, int codepage)
{
    // The first row whose code page matches wins; with no match, the current row stays as it was.
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == codepage) {
            list->setCurrentRow(row);
            list->scrollToItem(list->item(row), QAbstractItemView::PositionAtCenter);
            return;
        }
}

int TdlgEncoding::SourceCodepage() const { return codepageOf(lbFrom); }
int TdlgEncoding::TargetCodepage() const { return codepageOf(lbTo); }
void TdlgEncoding::SetSourceCodepage(int codepage) { selectCodepage(lbFrom, codepage); }
void TdlgEncoding::SetTargetCodepage(int codepage) { selectCodepage(lbTo, codepage); }
bool TdlgEncoding::PreviewShown() const { return chkPreview->isChecked(); }

void TdlgEncoding::SetPreviewShown(bool shown)
{
    // A mismatch with the check box is settled through the check box, so the change below runs
    // only once, from the toggled call.
    if (chkPreview->isChecked() != shown) {
        chkPreview->setChecked(shown); // comes back here through toggled
        return;
    }
    // Only a real change of visibility resizes the dialog. Example: the constructor's
    // 306-pixel-high dialog becomes 526 when the preview is shown with the default height of 220,
    // and 306 again when it is hidden.
    if (FPreview->isHidden() != shown)
        return;
    // The dialog grows by the preview's height and returns to its own.
    FPreview->setVisible(shown);
    resize(width(), height() + (shown ? FPreviewHeight : -FPreviewHeight));
    if (shown)
        updatePreview();
}

// Only the sample is recoded, by the same step OK runs on the whole text; equal
// pages leave it as it is, as OK does.
void TdlgEncoding::updatePreview()
{
    if (FPreview->isHidden())
        return;
    const int source = SourceCodepage();
    const int target = TargetCodepage();
    // No current item on either side gives 0, which also leaves the sample untouched.
    const QByteArray text = source == target || source == 0 || target == 0
        ? FSample
        : Korvex::ReinterpretText(FSample, FDocumentCodepage, source, target).text;
    // The top line is kept across the reload so that switching pages does not scroll the preview
    // back to the start.
    const int first = FPreview->FirstVisibleLine();
    FPreview->LoadUtf8(text, false);
    FPreview->SetFirstVisibleLine(first);
}
