/*
 * Builds and runs the options page that edits file types on a working copy, tmpFT, read from the
 * user's list or else the shipped one. The type chosen in cbFT has its fields shown across four
 * tabs. Before another type is shown, storeTypeFields writes the screen back into the current
 * item; FShown tells whether there is a shown type to store, with -1 meaning none. SavePage writes
 * tmpFT to the data folder only when it differs from the file, then reloads the module's list and
 * applies the active document's type again. Browsing, menus and prompts go through the services
 * passed in.
 */
#include "filetypes/OptionsFileTypeForm.h"

#include "documents/PromptService.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/FilterOrder.h"
#include "filetypes/QNHighlighter.h"
#include "filetypes/SetupFiltersDialog.h"
#include "platform/Folders.h"
#include "platform/Tr.h"
#include "search/QNCombosMRU.h"
#include "settings/QNLinkLabel.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Korvex;

namespace {

// The combo is editable, but typed text is not added to its list on Enter, and its history entries
// are compared without regard to case.
TQNComboBoxMRU *historyCombo(QWidget *parent, const char *name)
{
    auto *combo = new TQNComboBoxMRU(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    combo->SetCaseSensitive(false);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->setMinimumContentsLength(20);
    return combo;
}

// The buddy lets the label's & mnemonic move focus to the field.
QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Offered in the editable Comment Char box; any other text can be typed.
const QStringList kCommentMarkers{QStringLiteral("<!-- | -->"), QStringLiteral("//"), QStringLiteral("{ | }"),
                                  QStringLiteral("(* | *)"),    QStringLiteral("rem "), QStringLiteral("'"),
                                  QStringLiteral(";"),          QStringLiteral("/* | */"), QStringLiteral("#")};

} // namespace

TfrmOptionsFileType::TfrmOptionsFileType(QWidget *parent, TFileTypeModule *module, TFileTypePageServices services)
    : TfrmOptions(parent)
    , FModule(module)
    , FServices(std::move(services))
{
    setObjectName(QStringLiteral("frmOptionsFileType"));
    cbFT = new QComboBox(this);
    cbFT->setObjectName(QStringLiteral("cbFT"));
    cbFT->setMaxVisibleItems(16);
    cbFT->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bnAdd = new QPushButton(Tr("&Add..."), this);
    bnAdd->setObjectName(QStringLiteral("bnAdd"));
    bnDelete = new QPushButton(Tr("&Delete..."), this);
    bnDelete->setObjectName(QStringLiteral("bnDelete"));
    lblSetupFilters = new TQNLinkLabel(Tr("Setup Filters..."), TLinkStyle::lsSimple, this);
    lblSetupFilters->setObjectName(QStringLiteral("lblSetupFilters"));

    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(buddyLabel(Tr("File &Type:"), cbFT, this));
    typeRow->addWidget(cbFT, 1);
    typeRow->addWidget(bnAdd);
    typeRow->addWidget(bnDelete);

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    // Main must stay the first tab, because ShowTypeFields and Validate switch to index 0 to show
    // the tab width.
    PC->addTab(buildMain(), Tr("&Main"));
    PC->addTab(buildAutocomplete(), Tr("Autocomp&lete"));
    PC->addTab(buildRun(), Tr("&Run"));
    PC->addTab(buildHelp(), Tr("&Help"));

    auto *column = new QVBoxLayout(this);
    column->addLayout(typeRow);
    auto *linkRow = new QHBoxLayout;
    linkRow->addStretch(1);
    linkRow->addWidget(lblSetupFilters);
    column->addLayout(linkRow);
    column->addWidget(PC, 1);

    // activated fires only on a user's choice, so the setCurrentIndex calls in ShowTypeFields do
    // not re-enter it.
    connect(cbFT, &QComboBox::activated, this, [this](int index) { ShowTypeFields(index); });
    connect(bnAdd, &QPushButton::clicked, this, &TfrmOptionsFileType::AddType);
    connect(bnDelete, &QPushButton::clicked, this, &TfrmOptionsFileType::DeleteType);
    connect(lblSetupFilters, &TQNLinkLabel::linkActivated, this, [this] { SetupFilters(); });
}

QWidget *TfrmOptionsFileType::buildMain()
{
    auto *tab = new QWidget;
    cbFilter = historyCombo(tab, "cbFilter");
    auto *gbOptions = new QGroupBox(Tr("&Options:"), tab);
    chkAutoIndent = new QCheckBox(Tr("Auto &Indent"), gbOptions);
    chkAutoIndent->setObjectName(QStringLiteral("chkAutoIndent"));
    chkUseTab = new QCheckBox(Tr("&Uset Tab"), gbOptions);
    chkUseTab->setObjectName(QStringLiteral("chkUseTab"));
    chkSmartTab = new QCheckBox(Tr("&Smart Tab"), gbOptions);
    chkSmartTab->setObjectName(QStringLiteral("chkSmartTab"));
    auto *options = new QVBoxLayout(gbOptions);
    options->addWidget(chkAutoIndent);
    options->addWidget(chkUseTab);
    options->addWidget(chkSmartTab);

    cbH = new QComboBox(tab);
    cbH->setObjectName(QStringLiteral("cbH"));
    cbH->setMaxVisibleItems(16);
    cbTabWidth = new QComboBox(tab);
    cbTabWidth->setObjectName(QStringLiteral("cbTabWidth"));
    cbTabWidth->setEditable(true);
    cbTabWidth->setInsertPolicy(QComboBox::NoInsert);
    // These are presets only; any typed value is checked by CheckTabWidth when stored.
    cbTabWidth->addItems({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8")});
    cbComment = new QComboBox(tab);
    cbComment->setObjectName(QStringLiteral("cbComment"));
    cbComment->setEditable(true);
    cbComment->setInsertPolicy(QComboBox::NoInsert);
    cbComment->addItems(kCommentMarkers);

    for (QComboBox *box : {cbH, cbTabWidth, cbComment})
        box->setMinimumContentsLength(14);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(buddyLabel(Tr("Hi&ghlight:"), cbH, tab), cbH);
    form->addRow(buddyLabel(Tr("Tab &Width:"), cbTabWidth, tab), cbTabWidth);
    form->addRow(buddyLabel(Tr("&Comment Char:"), cbComment, tab), cbComment);
    auto *row = new QHBoxLayout;
    row->addWidget(gbOptions);
    row->addLayout(form, 1);
    auto *column = new QVBoxLayout(tab);
    column->addWidget(buddyLabel(Tr("&Filter:"), cbFilter, tab));
    column->addWidget(cbFilter);
    column->addLayout(row);
    column->addStretch(1);
    return tab;
}

QWidget *TfrmOptionsFileType::buildAutocomplete()
{
    auto *tab = new QWidget;
    cbAC = historyCombo(tab, "cbAC");
    QToolButton *browse = browseButton("bnAC", [this] {
        // The dialog starts in the program's Autocomplete folder at the current name. The chosen
        // path comes back in file, and only its file name is kept.
        QString file = QDir(Folders::WithSlash(Folders::ProgramFolder()) + QStringLiteral("Autocomplete"))
                           .filePath(cbAC->currentText());
        if (FServices.OpenFile && FServices.OpenFile(this, QStringLiteral("dlgOpenTemplates"),
                                                     Tr("Code Templares (*.dci)"), QStringLiteral("dci"), file))
            cbAC->setEditText(QFileInfo(file).fileName());
    });
    auto *bnEdit = new QPushButton(Tr("&Edit..."), tab);
    bnEdit->setObjectName(QStringLiteral("bnEditTemplates"));
    bnEdit->setMinimumWidth(150);
    connect(bnEdit, &QPushButton::clicked, this, &TfrmOptionsFileType::EditTemplates);
    auto *row = new QHBoxLayout;
    row->addWidget(cbAC, 1);
    row->addWidget(browse);
    auto *column = new QVBoxLayout(tab);
    column->addWidget(buddyLabel(Tr("A&utocomplete:"), cbAC, tab));
    column->addLayout(row);
    column->addWidget(bnEdit, 0, Qt::AlignLeft);
    column->addStretch(1);
    return tab;
}

QWidget *TfrmOptionsFileType::buildRun()
{
    auto *tab = new QWidget;
    cbRunCMD = historyCombo(tab, "cbRunCMD");
    cbRunParam = historyCombo(tab, "cbRunParam");
    cbRunDir = historyCombo(tab, "cbRunDir");
    cbRunOutput = historyCombo(tab, "cbRunOutput");
    auto *grid = new QGridLayout(tab);
    // Each row takes two grid rows: the caption spans three columns on row*2, and on row*2+1 the
    // combo sits in column 0 with its buttons from column 1 on. Rows 0 to 3 therefore fill grid
    // rows 0 to 7, so the sample line starts at 8.
    const auto addRow = [&](int row, const QString &caption, QComboBox *combo, QList<QWidget *> buttons) {
        grid->addWidget(buddyLabel(caption, combo, tab), row * 2, 0, 1, 3);
        grid->addWidget(combo, row * 2 + 1, 0);
        for (int i = 0; i < buttons.size(); ++i)
            grid->addWidget(buttons.at(i), row * 2 + 1, 1 + i);
    };
    addRow(0, Tr("&Command Line:"), cbRunCMD, {browseButton("bnRunCMD", [this] {
               browseFile(cbRunCMD, "dlgOpenProgram", Tr("All Files (*);;Programs (*.exe *.com *.sh *.py *.pl)"), QString());
           })});
    addRow(1, Tr("&Parameters:"), cbRunParam, {menuButton("bnRunParam", FServices.popParams, cbRunParam)});
    addRow(2, Tr("&Work Directory:"), cbRunDir,
           {browseButton("bnRunDir",
                         [this] {
                             // Macros are expanded so the picker can open at a real folder; a path
                             // that is not a folder opens at its parent.
                             QString folder = cbRunDir->currentText();
                             if (FServices.ExpandMacros)
                                 folder = FServices.ExpandMacros(folder);
                             folder = QFileInfo(folder).isDir() ? folder : QFileInfo(folder).path();
                             if (FServices.PickFolder)
                                 if (const QString chosen = FServices.PickFolder(this, Tr("Select Folder"), folder);
                                     !chosen.isEmpty())
                                     cbRunDir->setEditText(QDir::toNativeSeparators(chosen));
                         }),
            menuButton("bnRunDirMacro", FServices.popDirs, cbRunDir)});
    addRow(3, Tr("&Output Expression:"), cbRunOutput,
           {menuButton("bnRunRegExp", FServices.popRegExp, cbRunOutput),
            menuButton("bnRunOutput", FServices.popOutput, cbRunOutput)});
    edOutputSample = new QLineEdit(tab);
    edOutputSample->setObjectName(QStringLiteral("edOutputSample"));
    edOutputSample->setPlaceholderText(Tr("e.g. main.c:12:5: error: expected ';'"));
    lblOutputResult = new QLabel(tab);
    lblOutputResult->setObjectName(QStringLiteral("lblOutputResult"));
    lblOutputResult->setWordWrap(true);
    lblOutputResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(buddyLabel(Tr("Tr&y on a line of output:"), edOutputSample, tab), 8, 0, 1, 3);
    grid->addWidget(edOutputSample, 9, 0, 1, 3);
    grid->addWidget(lblOutputResult, 10, 0, 1, 3);
    // Both the sample and the expression re-run the test, so the result follows either edit.
    connect(edOutputSample, &QLineEdit::textChanged, this, &TfrmOptionsFileType::testOutputPattern);
    connect(cbRunOutput, &QComboBox::editTextChanged, this, &TfrmOptionsFileType::testOutputPattern);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(11, 1);
    return tab;
}

QWidget *TfrmOptionsFileType::buildHelp()
{
    auto *tab = new QWidget;
    cbHelp = historyCombo(tab, "cbHelp");
    auto *row = new QHBoxLayout;
    row->addWidget(cbHelp, 1);
    row->addWidget(browseButton("bnHelp", [this] {
        browseFile(cbHelp, "dlgOpenHelp", Tr("Help Files (*.chm *.hlp *.hml *.html *.htm *.pdf);;All Files (*)"),
                   QStringLiteral("chm"));
    }));
    auto *column = new QVBoxLayout(tab);
    column->addWidget(buddyLabel(Tr("Help file:"), cbHelp, tab));
    column->addLayout(row);
    column->addStretch(1);
    return tab;
}

// The shared menus serve other dialogs too, so the page takes the chosen item
// from its own popup instead of binding the items.
QToolButton *TfrmOptionsFileType::menuButton(const char *name, QMenu *menu, QComboBox *target)
{
    // With no menu, the button is disabled. The popup opens at the button's right edge, and only
    // an action with a status tip inserts that tip into the target.
    auto *button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral(">"));
    button->setEnabled(menu != nullptr);
    connect(button, &QToolButton::clicked, this, [this, button, menu, target] {
        if (!menu)
            return;
        if (QAction *chosen = menu->exec(button->mapToGlobal(QPoint(button->width(), -1))))
            if (FServices.InsertIntoCombo && !chosen->statusTip().isEmpty())
                FServices.InsertIntoCombo(target, chosen->statusTip());
    });
    return button;
}

QToolButton *TfrmOptionsFileType::browseButton(const char *name, const std::function<void()> &browse)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("..."));
    connect(button, &QToolButton::clicked, this, browse);
    return button;
}

void TfrmOptionsFileType::browseFile(QComboBox *field, const char *objectName, const QString &filter,
                                     const QString &suffix)
{
    // A relative path is made absolute against the current directory before the dialog opens; the
    // choice is shown with native separators.
    QString file = field->currentText();
    if (!file.isEmpty())
        file = QFileInfo(file).absoluteFilePath();
    if (FServices.OpenFile && FServices.OpenFile(this, QString::fromLatin1(objectName), filter, suffix, file))
        field->setEditText(QDir::toNativeSeparators(file));
}

QString TfrmOptionsFileType::typesFile() const
{
    return Folders::WithSlash(Folders::DataFolder()) + QStringLiteral("filetypes.cfg");
}

void TfrmOptionsFileType::LoadPage()
{
    if (FServices.LoadHistory)
        FServices.LoadHistory(this);
    // cbH is rebuilt on every load. Entry 0 is Default; after it comes each registered highlighter
    // except the default, shown translated, with its untranslated name as item data. showFields
    // and storeTypeFields match on that data.
    cbH->clear();
    cbH->addItem(Tr("Default"), QStringLiteral("Default"));
    if (FModule)
        for (const auto &entry : FModule->HL.List)
            if (entry.second != FModule->HL.Default)
                cbH->addItem(Tr(entry.first), entry.first);
    const QString shipped = QDir(Folders::ProgramFolder()).filePath(QStringLiteral("filetypes.cfg"));
    // Before the first start's copy is written the shipped list is the one in use.
    const QString stored = typesFile();
    tmpFT.LoadFromFile(QFileInfo::exists(stored) ? stored : shipped, shipped);
    fillTypeList();
    // WatchForChanges runs before the disconnect below, which removes every textEdited connection
    // from the sample field to this page.
    WatchForChanges();
    // Trying the expression out changes no setting.
    disconnect(edOutputSample, &QLineEdit::textEdited, this, nullptr);
}

void TfrmOptionsFileType::testOutputPattern()
{
    // Without the service, the label keeps its previous text.
    if (FServices.DescribeOutputMatch)
        lblOutputResult->setText(FServices.DescribeOutputMatch(cbRunOutput->currentText(), edOutputSample->text()));
}

void TfrmOptionsFileType::fillTypeList()
{
    cbFT->clear();
    for (const TFileTypeItem &item : std::as_const(tmpFT.Items))
        cbFT->addItem(item.Name);
    const TFileTypeItem *active = FModule ? FModule->FT.Current() : nullptr;
    // The module's current type is picked by name without regard to case. If there is none, or the
    // working copy has no such name, the first type is shown.
    const int index = active ? cbFT->findText(active->Name, Qt::MatchFixedString) : 0;
    ShowTypeFields(index < 0 ? 0 : index);
}

bool TfrmOptionsFileType::ShowTypeFields(int index)
{
    if (index < 0 || index >= tmpFT.Items.size())
        return false;
    // The shown type is stored before the switch. On a bad tab width, the combo goes back to the
    // shown type, the Main tab opens at the field and a warning appears, and the new type is not
    // shown.
    if (tmpFT.Current() && FShown >= 0) {
        if (const QString problem = storeTypeFields(); !problem.isEmpty()) {
            cbFT->setCurrentIndex(FShown);
            PC->setCurrentIndex(0);
            cbTabWidth->setFocus();
            TPromptService::Ask(this, problem, QMessageBox::Ok, QMessageBox::Warning);
            return false;
        }
    }
    // FShown changes only after a successful store, so it stays on the type whose fields are on
    // screen.
    tmpFT.SelectCurrent(&tmpFT.Items[index]);
    FShown = index;
    cbFT->setCurrentIndex(index);
    showFields(tmpFT.Items.at(index));
    updateButtons();
    return true;
}

void TfrmOptionsFileType::showFields(const TFileTypeItem &item)
{
    chkAutoIndent->setChecked(item.AutoIndent);
    chkUseTab->setChecked(item.UseTab);
    chkSmartTab->setChecked(item.SmartTab);
    cbTabWidth->setEditText(QString::number(item.TabWidth));
    int h = 0;
    // The last highlighter whose data matches the item's name, ignoring case, is chosen; with no
    // match, the box shows Default.
    for (int i = 1; i < cbH->count(); ++i)
        if (cbH->itemData(i).toString().compare(item.Highlighter, Qt::CaseInsensitive) == 0)
            h = i;
    cbH->setCurrentIndex(h);
    cbComment->setEditText(item.Comment);
    cbFilter->setEditText(item.Filter);
    cbRunCMD->setEditText(item.CMD);
    cbRunParam->setEditText(item.Param);
    cbRunDir->setEditText(item.Dir);
    cbRunOutput->setEditText(item.Output);
    cbAC->setEditText(item.Autocomplete);
    cbHelp->setEditText(item.Help);
    testOutputPattern();
}

QString TfrmOptionsFileType::storeTypeFields()
{
    TFileTypeItem *item = tmpFT.Current();
    if (!item)
        return {};
    int width = 0;
    // The tab width is checked before any field is written, so a rejected store leaves the item
    // unchanged.
    if (QString problem = CheckTabWidth(cbTabWidth->currentText(), &width); !problem.isEmpty())
        return Tr("File type \"%1\": %2").arg(item->Name, problem);
    item->TabWidth = width;
    item->AutoIndent = chkAutoIndent->isChecked();
    item->UseTab = chkUseTab->isChecked();
    item->SmartTab = chkSmartTab->isChecked();
    // Entry 0 is stored as "Default"; the other entries store their untranslated name.
    item->Highlighter = cbH->currentIndex() > 0 ? cbH->currentData().toString() : QStringLiteral("Default");
    item->Comment = cbComment->currentText();
    item->Filter = cbFilter->currentText();
    item->CMD = cbRunCMD->currentText();
    item->Param = cbRunParam->currentText();
    item->Dir = cbRunDir->currentText();
    item->Output = cbRunOutput->currentText();
    item->Autocomplete = cbAC->currentText();
    item->Help = cbHelp->currentText();
    return {};
}

void TfrmOptionsFileType::updateButtons()
{
    // Index 0 is the default type, which cannot be deleted.
    bnDelete->setEnabled(cbFT->currentIndex() > 0);
}

void TfrmOptionsFileType::AddType()
{
    QString name;
    // The same check runs inside the name dialog and again on the trimmed result, so an empty or
    // already used name adds nothing.
    const auto check = [this](const QString &text) {
        if (tmpFT.IndexOfName(text.trimmed()) >= 0)
            return Tr("Record \"%1\" already exist in list.").arg(text.trimmed());
        return QString();
    };
    if (!FServices.AskName || !FServices.AskName(this, Tr("Create new File Type"), Tr("Enter Name:"), check, name))
        return;
    name = name.trimmed();
    if (name.isEmpty() || !check(name).isEmpty())
        return;
    // The new type must not lose the edits of the type shown before it.
    if (const QString problem = storeTypeFields(); !problem.isEmpty()) {
        TPromptService::Ask(this, problem, QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    TFileTypeItem item;
    item.Name = name;
    item.SmartTab = false;
    item.UseTab = false;
    item.AutoIndent = true;
    item.TabWidth = 4;
    // A new type uses the default highlighter's language name, or "General" when there is no
    // module or default. Its filter is built from the name, so "Notes" gives "Notes (*.*)|*.*".
    item.Highlighter = FModule && FModule->HL.Default ? FModule->HL.Default->LanguageName : QStringLiteral("General");
    item.Filter = QStringLiteral("%1 (*.*)|*.*").arg(name);
    tmpFT.Items.append(item);
    // Appending may move the items in memory, so the current pointer is dropped. With FShown at
    // -1, ShowTypeFields does not store again what was just stored.
    tmpFT.SelectCurrent(nullptr);
    FShown = -1;
    cbFT->addItem(name);
    ShowTypeFields(cbFT->count() - 1);
    SetModified();
}

void TfrmOptionsFileType::DeleteType()
{
    const int i = cbFT->currentIndex();
    if (i <= 0 || i >= tmpFT.Items.size())
        return;
    tmpFT.Items.removeAt(i);
    tmpFT.SelectCurrent(nullptr); // the deleted type's fields are dropped, not stored
    FShown = -1;
    cbFT->removeItem(i);
    // The neighbour at the same index is shown, or the new last type: deleting index 4 of 5 types
    // shows index 3.
    ShowTypeFields(std::min(i, cbFT->count() - 1));
    SetModified();
}

void TfrmOptionsFileType::SetupFilters()
{
    // The fields are stored first so the dialog sees the shown type's edits; a bad tab width keeps
    // the dialog from opening.
    if (const QString problem = storeTypeFields(); !problem.isEmpty()) {
        TPromptService::Ask(this, problem, QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    TdlgSetupFilters dialog(&tmpFT, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The fields were stored above; the list is shown again in its new order.
    tmpFT.SelectCurrent(nullptr);
    FShown = -1;
    // After reordering, the list shows the module's current type again, which need not be the type
    // shown before.
    fillTypeList();
    SetModified();
}

void TfrmOptionsFileType::EditTemplates()
{
    TFileTypeItem *item = tmpFT.Current();
    if (!item || !FServices.EditTemplates)
        return;
    // An empty Autocomplete box falls back to the type's default library name; a name containing a
    // slash or backslash is refused with a warning.
    QString library = cbAC->currentText().trimmed();
    if (library.isEmpty())
        library = item->DefaultLibraryName();
    if (library.contains(QLatin1Char('/')) || library.contains(QLatin1Char('\\'))) {
        TPromptService::Ask(this, Tr("Create file error."), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // An empty highlighter name is passed when Default is chosen.
    const QString highlighter = cbH->currentIndex() > 0 ? cbH->currentData().toString() : QString();
    // The library name is written into the box, and the page marked modified, only when editing
    // succeeded and the box was empty.
    if (FServices.EditTemplates(this, library, highlighter) && cbAC->currentText().trimmed().isEmpty()) {
        cbAC->setEditText(library);
        SetModified();
    }
}

// Checks only the shown type's tab width; types shown earlier were checked when the page left
// them.
QString TfrmOptionsFileType::Validate()
{
    int width = 0;
    if (QString problem = CheckTabWidth(cbTabWidth->currentText(), &width); !problem.isEmpty()) {
        PC->setCurrentIndex(0);
        cbTabWidth->setFocus();
        return tmpFT.Current() ? Tr("File type \"%1\": %2").arg(tmpFT.Current()->Name, problem) : problem;
    }
    return {};
}

QString TfrmOptionsFileType::SavePage()
{
    if (FServices.SaveHistory)
        FServices.SaveHistory(this);
    // The shown fields are stored after the history is saved, so the history is saved even if this
    // store fails.
    if (const QString problem = storeTypeFields(); !problem.isEmpty())
        return problem;
    const QString path = typesFile();
    // Looking through the types changes nothing: the user's file keeps its bytes.
    TQNFileTypes stored;
    // An empty result from LoadFromFile is taken as success. The file is rewritten only when it
    // cannot be read or its items differ from the working copy.
    if (stored.LoadFromFile(path).isEmpty() && stored.Items == tmpFT.Items)
        return {};
    // A failed write returns its error and leaves the module's list untouched.
    if (const WriteResult written = tmpFT.SaveToFile(path); !written)
        return written.error;
    // Without a module, the file is written but nothing else is updated.
    if (!FModule)
        return {};
    // The shared list follows the file, so the explorer and dialogs see the change.
    FModule->FT.LoadFromFile(path);
    // Only the active document takes the changed type now; the others when activated.
    const QString file = FServices.ActiveFileName ? FServices.ActiveFileName() : QString();
    // The active document's type is looked up again in the reloaded list; without the service, an
    // empty name is looked up.
    FModule->FT.SelectCurrent(FModule->FT.FindByFileName(file));
    if (FServices.ApplyToActive)
        FServices.ApplyToActive();
    return {};
}
