/*
 * Shows each encoding candidate, in the given order, as one row of a tree widget, with its code
 * page stored in the row so ChosenCodepage can read back the current row. The first row starts
 * selected, a double-click accepts, and Reopen is disabled whenever the current row is lost.
 */
#include "app/ReopenWithDialog.h"

#include "encodings/Codepage.h"
#include "encodings/CodepageList.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Uses the list's name, then the code page's description, and falls back to the bare number; a
// page named N with number 437 shows as "N (437)".
QString codepageName(int codepage)
{
    QString name = Korvex::CodepageList().NameOf(codepage);
    if (name.isEmpty())
        if (const Korvex::TCodepageInfo *info = Korvex::FindCodepage(codepage))
            name = info->description;
    return name.isEmpty() ? QString::number(codepage) : QStringLiteral("%1 (%2)").arg(name).arg(codepage);
}

} // namespace

TdlgReopenWith::TdlgReopenWith(QWidget *parent, const QString &fileName,
                               const QList<Korvex::TEncodingCandidate> &candidates, int currentCodepage)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgReopenWith"));
    setWindowTitle(tr("Reopen With"));
    resize(860, 520);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("Read \"%1\" again in the code page that reads right:")
                                 .arg(QDir::toNativeSeparators(QFileInfo(fileName).fileName())),
                             this);
    layout->addWidget(label);

    lvCandidates = new QTreeWidget(this);
    lvCandidates->setObjectName(QStringLiteral("lvCandidates"));
    lvCandidates->setHeaderLabels({tr("Code page"), tr("Score"), tr("First lines")});
    lvCandidates->setRootIsDecorated(false);
    lvCandidates->setAlternatingRowColors(true);
    lvCandidates->setUniformRowHeights(false);
    lvCandidates->setWordWrap(false);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const Korvex::TEncodingCandidate &c : candidates) {
        auto *item = new QTreeWidgetItem(lvCandidates);
        QString name = codepageName(c.codepage);
        // Marks the code page passed as current so it stands out among the rows.
        if (c.codepage == currentCodepage)
            name = tr("%1 - current").arg(name);
        item->setText(0, name);
        item->setText(1, QStringLiteral("%1%").arg(c.percent));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignTop);
        item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignTop);
        // The first lines share one cell, one per line, in a fixed-width font; because uniform row
        // heights are off, each row can grow to fit its lines.
        item->setText(2, c.firstLines.join(u'\n'));
        item->setFont(2, fixed);
        // The first column's user data is where ChosenCodepage reads the code page from.
        item->setData(0, Qt::UserRole, c.codepage);
    }
    lvCandidates->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lvCandidates->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // With no candidates no row is current, and ChosenCodepage then gives 0.
    if (lvCandidates->topLevelItemCount() > 0)
        lvCandidates->setCurrentItem(lvCandidates->topLevelItem(0));
    layout->addWidget(lvCandidates, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Reopen"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lvCandidates, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    // Connected after the first row is selected, so Reopen starts enabled and is only disabled by
    // a later change to no current row.
    connect(lvCandidates, &QTreeWidget::currentItemChanged, this,
            [buttons](QTreeWidgetItem *current) { buttons->button(QDialogButtonBox::Ok)->setEnabled(current); });
}

int TdlgReopenWith::ChosenCodepage() const
{
    const QTreeWidgetItem *item = lvCandidates->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}
