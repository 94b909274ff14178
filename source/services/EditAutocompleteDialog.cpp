/*
 * Edits one code-template library in a dialog: the constructor reads the library, fills the list
 * and selects the first entry, and OK checks the list and writes it to the user's copy. Only the
 * list item text lives in the tree; names, descriptions and bodies live in FTemplates, and FShown
 * says which entry the editor's text belongs to. Before the editor shows another entry, storeBody
 * must save the editor text into the FShown entry, then showBody moves FShown to the new current
 * item. Each command that rebuilds the list saves or drops that body first and then reselects
 * through SelectTemplate.
 */
#include "services/EditAutocompleteDialog.h"

#include "documents/EditorControl.h"
#include "documents/PromptService.h"
#include "platform/Tr.h"
#include "services/DataFiles.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Korvex;

namespace {

// Two file-dialog filters joined by ";;", the separator QFileDialog expects between them.
QString libraryFilter() { return Tr("Code Templares (*.dci)") + QStringLiteral(";;") + Tr("Any files (*)"); }

// The two-field input of a template's name and description.
bool askNameAndDescription(QWidget *parent, const QString &caption, QString &name, QString &description)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgTemplare"));
    dialog.setWindowTitle(caption);
    auto *form = new QFormLayout(&dialog);
    auto *edName = new QLineEdit(name, &dialog);
    edName->setObjectName(QStringLiteral("edName"));
    auto *edDescription = new QLineEdit(description, &dialog);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edDescription->setMinimumWidth(320);
    form->addRow(Tr("Name:"), edName);
    form->addRow(Tr("Description:"), edDescription);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(Tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr("&Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // On cancel, name and description are left as they came in; only an accepted dialog overwrites
    // them, trimmed.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = edName->text().trimmed();
    description = edDescription->text().trimmed();
    return true;
}

} // namespace

TdlgEditAutocomplete::TdlgEditAutocomplete(const QString &libraryName, int legacyCodepage, QWidget *parent)
    : QDialog(parent)
    , FLegacyCodepage(legacyCodepage)
{
    setObjectName(QStringLiteral("dlgEditAutocomplete"));
    setWindowTitle(Tr("Code Templates") + QStringLiteral(" - ") + libraryName);
    resize(640, 480);

    // The write path is always the user's data file, whatever file was read.
    const QString relative = QStringLiteral("Autocomplete/") + libraryName;
    FWritePath = UserDataFile(relative);
    // Only the templates are taken from the read; a library found nowhere leaves the list empty.
    if (const QString readPath = FindDataFile(relative); !readPath.isEmpty())
        FTemplates = ReadTemplateLibrary(readPath, FLegacyCodepage).Templates;

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lvTemplates = new QTreeWidget(this);
    lvTemplates->setObjectName(QStringLiteral("lvTemplates"));
    lvTemplates->setHeaderLabels({Tr("Name:"), Tr("Description:")});
    lvTemplates->setRootIsDecorated(false);
    lvTemplates->setAllColumnsShowFocus(true);
    top->addWidget(lvTemplates, 1);

    auto *side = new QVBoxLayout;
    // Makes one side button wired to a member slot. With autoDefault off, a focused side button
    // never becomes the default, so Enter keeps going to OK.
    const auto button = [this, side](const char *name, const char *caption, void (TdlgEditAutocomplete::*slot)()) {
        auto *b = new QPushButton(Tr(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        side->addWidget(b);
        return b;
    };
    button("bnAdd", "&Add...", &TdlgEditAutocomplete::AddTemplate);
    bnEdit = button("bnEdit", "&Edit...", &TdlgEditAutocomplete::EditTemplate);
    bnDelete = button("bnDelete", "&Delete", &TdlgEditAutocomplete::DeleteTemplate);
    side->addSpacing(12);
    button("bnImport", "&Import...", &TdlgEditAutocomplete::ImportLibrary);
    button("bnExport", "&Export...", &TdlgEditAutocomplete::ExportLibrary);
    side->addStretch(1);
    top->addLayout(side);
    layout->addLayout(top, 1);

    auto *label = new QLabel(Tr("&Code:"), this);
    layout->addWidget(label);
    edCode = new TEditorControl(this);
    edCode->setObjectName(QStringLiteral("edCode"));
    label->setBuddy(edCode);
    layout->addWidget(edCode, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr("&Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgEditAutocomplete::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The order matters: storeBody saves the editor into the entry FShown still names, the
    // previous one, before showBody moves FShown to the new item. Reversed, the old text would
    // land in the newly selected template.
    connect(lvTemplates, &QTreeWidget::currentItemChanged, this, [this] {
        storeBody();
        showBody();
        updateButtons();
    });
    connect(lvTemplates, &QTreeWidget::itemDoubleClicked, this, [this] { EditTemplate(); });
    // fillList sends no selection signals, so SelectTemplate stores and shows the body itself.
    fillList();
    SelectTemplate(FTemplates.isEmpty() ? -1 : 0);
    updateButtons();
}

void TdlgEditAutocomplete::showEvent(QShowEvent *event)
{
    // The hook runs once, on the first show, so it can be set after construction.
    if (!FPrepared && OnPrepareEditor) {
        FPrepared = true;
        OnPrepareEditor(edCode);
    }
    QDialog::showEvent(event);
}

void TdlgEditAutocomplete::fillList()
{
    // Signals are blocked so clearing and refilling does not run storeBody and showBody on items
    // being replaced. Callers fix FShown and select afterwards.
    const QSignalBlocker block(lvTemplates);
    lvTemplates->clear();
    for (const TCodeTemplate &t : FTemplates)
        new QTreeWidgetItem(lvTemplates, {t.Name, t.Description});
    lvTemplates->resizeColumnToContents(0);
}

int TdlgEditAutocomplete::CurrentIndex() const
{
    return lvTemplates->currentItem() ? lvTemplates->indexOfTopLevelItem(lvTemplates->currentItem()) : -1;
}

void TdlgEditAutocomplete::SelectTemplate(int index)
{
    // An index out of range, -1 included, leaves nothing selected and the editor empty and
    // read-only.
    if (index >= 0 && index < lvTemplates->topLevelItemCount())
        lvTemplates->setCurrentItem(lvTemplates->topLevelItem(index));
    else
        lvTemplates->setCurrentItem(nullptr);
    // Setting the same item again sends no signal; the editor must still show it.
    storeBody();
    showBody();
    updateButtons();
}

void TdlgEditAutocomplete::storeBody()
{
    // With FShown at -1, for example after a delete or a rebuild, the editor text is dropped, not
    // stored.
    if (FShown < 0 || FShown >= FTemplates.size())
        return;
    // Any of CRLF, CR or LF ends a line, so "a\r\nb" and "a\nb" both give ["a", "b"]. An empty
    // editor gives no lines rather than one empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const QString text = edCode->text();
    FTemplates[FShown].Body = text.isEmpty() ? QStringList() : text.split(breaks);
}

void TdlgEditAutocomplete::showBody()
{
    FShown = CurrentIndex();
    const bool any = FShown >= 0;
    edCode->setText(any ? FTemplates[FShown].Body.join(QLatin1Char('\n')) : QString());
    // With nothing selected the editor is read-only, so typed text has no entry to go to.
    edCode->setReadOnly(!any);
}

void TdlgEditAutocomplete::updateButtons()
{
    const bool selected = CurrentIndex() >= 0;
    bnEdit->setEnabled(selected);
    bnDelete->setEnabled(selected);
}

Korvex::TCodeTemplates TdlgEditAutocomplete::Templates()
{
    // Saves the editor's body first, so export and OK see text not yet stored by a selection
    // change.
    storeBody();
    return FTemplates;
}

void TdlgEditAutocomplete::warn(const QString &text)
{
    TPromptService::Ask(this, text, QMessageBox::Ok, QMessageBox::Warning);
}

bool TdlgEditAutocomplete::askTemplate(const QString &caption, QString &name, QString &description, int skip)
{
    const QString original = name;
    // The values the user entered are kept in name and description, so each retry starts from
    // them.
    for (;;) {
        const bool ok = OnAskTemplate ? OnAskTemplate(caption, name, description)
                                      : askNameAndDescription(this, caption, name, description);
        if (!ok)
            return false;
        if (const QString error = CheckTemplateName(name); !error.isEmpty()) {
            warn(error);
            continue;
        }
        // An edited template may keep its name or change its case; any other
        // template's name (ignoring case) is refused.
        const qsizetype taken = IndexOfTemplate(FTemplates, name);
        // Example: editing "Foo" at index 2 into "foo" finds index 2 itself and is accepted.
        // Renaming it to "Bar" while "bar" sits at 5 is refused. When adding (skip -1), any match
        // is refused. When editing, an unchanged name is accepted even if another entry matches
        // it.
        if (taken >= 0 && taken != skip && (skip < 0 || name != original)) {
            warn(Tr("Record \"%1\" already exist in list.").arg(name));
            continue;
        }
        return true;
    }
}

void TdlgEditAutocomplete::AddTemplate()
{
    // fillList below does not store the body, so it is saved here.
    storeBody();
    QString name, description;
    if (!askTemplate(Tr("Add templare"), name, description, -1))
        return;
    FTemplates.append({name, description, {}});
    fillList();
    // The body is already stored; clearing FShown keeps SelectTemplate from writing the editor
    // into any entry.
    FShown = -1;
    SelectTemplate(int(FTemplates.size()) - 1);
}

void TdlgEditAutocomplete::EditTemplate()
{
    const int index = CurrentIndex();
    if (index < 0)
        return;
    storeBody();
    QString name = FTemplates[index].Name, description = FTemplates[index].Description;
    if (!askTemplate(Tr("Edit templare"), name, description, index))
        return;
    // Only the two texts change, updated in place, so selection and FShown stay as they are.
    FTemplates[index].Name = name;
    FTemplates[index].Description = description;
    lvTemplates->topLevelItem(index)->setText(0, name);
    lvTemplates->topLevelItem(index)->setText(1, description);
}

void TdlgEditAutocomplete::DeleteTemplate()
{
    const int index = CurrentIndex();
    if (index < 0)
        return;
    // Clearing FShown first keeps the deleted template's body from being stored into whichever
    // entry moves into its index.
    FShown = -1; // the body in the editor goes with its template
    FTemplates.removeAt(index);
    fillList();
    // The entry before the deleted one is selected, or the new first one: deleting index 0 of
    // three selects the former index 1 at 0, and deleting index 2 selects index 1.
    SelectTemplate(FTemplates.isEmpty() ? -1 : qMax(0, index - 1));
}

void TdlgEditAutocomplete::ImportLibrary()
{
    QString fileName;
    // Without the hook a file dialog asks; an empty name counts as cancelled.
    const bool chosen = OnChooseFile ? OnChooseFile(false, fileName)
                                     : !(fileName = QFileDialog::getOpenFileName(this, Tr("&Import..."), QString(),
                                                                                 libraryFilter()))
                                            .isEmpty();
    if (!chosen)
        return;
    const TTemplateLibraryRead read = ReadTemplateLibrary(fileName, FLegacyCodepage);
    // A library that fails to read changes nothing.
    if (!read.Error.isEmpty()) {
        warn(read.Error);
        return;
    }
    const int current = CurrentIndex();
    storeBody();
    ImportTemplates(FTemplates, read.Templates);
    fillList();
    FShown = -1;
    // The same index is selected again after the merge, or the first entry if none was selected
    // and the list is not empty.
    SelectTemplate(current < 0 && !FTemplates.isEmpty() ? 0 : current);
}

void TdlgEditAutocomplete::ExportLibrary()
{
    QString fileName;
    const bool chosen = OnChooseFile ? OnChooseFile(true, fileName)
                                     : !(fileName = QFileDialog::getSaveFileName(this, Tr("&Export..."), QString(),
                                                                                 libraryFilter()))
                                            .isEmpty();
    if (!chosen)
        return;
    // A name without a suffix gets ".dci": "lib" becomes "lib.dci", "lib.txt" stays.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".dci");
    if (const WriteResult written = WriteTemplateLibrary(fileName, Templates()); !written)
        warn(written.error);
}

void TdlgEditAutocomplete::accept()
{
    const TCodeTemplates templates = Templates();
    // A failed check or write keeps the dialog open with the edits; only a successful write closes
    // it.
    if (const QString error = CheckTemplates(templates); !error.isEmpty()) {
        warn(error);
        return;
    }
    if (const WriteResult written = WriteTemplateLibrary(FWritePath, templates); !written) {
        warn(written.error);
        return;
    }
    QDialog::accept();
}
