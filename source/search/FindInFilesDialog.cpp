/*
 * Builds the Find in Files dialog and checks its input before it may close with OK. The caller
 * fills the public widgets, calls SetWhereEnabled and exec, then reads the widgets, Mask,
 * FolderText and ExpandedFolder back. History combos take entries only through AddToMRU, so only
 * confirmed searches enter them. Shared menus of the command module (patterns, folders) serve as
 * popup buttons and edit-box context menus; their items insert text only into a visible dialog.
 * whereChanged keeps the mask and folder controls enabled only for a directory search, and accept
 * refuses input that the finder's checks or the folder test reject, showing the reason in
 * lblError.
 */
#include "search/FindInFilesDialog.h"

#include "app/CommandModule.h"
#include "filetypes/FileTypeModule.h"
#include "platform/Tr.h"
#include "search/QNCombosMRU.h"
#include "search/QNFileFinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using Korvex::Tr;

namespace {

TQNComboBoxMRU *historyCombo(QWidget *parent, const char *name)
{
    auto *combo = new TQNComboBoxMRU(parent);
    // With auto MRU off and NoInsert, neither focus changes nor Enter add items; the caller adds
    // the confirmed text with AddToMRU.
    combo->SetAutoMRU(false); // only confirmed searches enter the history
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(20);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Thirty characters of minimum content keep the boxes wide enough for long paths and patterns
    // even when their lists are empty.
    combo->setMinimumContentsLength(30);
    return combo;
}

QToolButton *menuButton(QWidget *parent, const char *name, const QString &text, QMenu *menu)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    // The menu rides on the button's popupMenu property, and a click hands the button to
    // TdmCom::PopupButtonMenu; the menu may be null when there is no command module.
    button->setProperty("popupMenu", QVariant::fromValue(menu));
    QObject::connect(button, &QToolButton::clicked, button, [button] { TdmCom::PopupButtonMenu(button); });
    return button;
}

// A shared menu of the command module shown as a combo box's context menu.
void useAsContextMenu(QComboBox *combo, QMenu *menu)
{
    // Without a menu, or for a combo without a line edit, the default context menu stays.
    if (!menu || !combo->lineEdit())
        return;
    // The menu is placed at the click point mapped to screen coordinates from the line edit.
    combo->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(combo->lineEdit(), &QWidget::customContextMenuRequested, combo,
                     [combo, menu](const QPoint &pos) { menu->popup(combo->lineEdit()->mapToGlobal(pos)); });
}

} // namespace

TdlgFindInFiles::TdlgFindInFiles(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgFindInFiles"));
    setWindowTitle(Tr("Find in Files"));

    // Both menus are null when dmCom is missing; the buttons are still created, and the hookups
    // below are skipped.
    QMenu *patterns = dmCom ? dmCom->popRegExp : nullptr;
    QMenu *folders = dmCom ? dmCom->popDirs : nullptr;

    cbSearchText = historyCombo(this, "cbSearchText");
    auto *lblSearch = new QLabel(Tr("&Find:"), this);
    lblSearch->setBuddy(cbSearchText);
    bnRegExp = menuButton(this, "bnRegExp", QStringLiteral(">"), patterns);
    useAsContextMenu(cbSearchText, patterns);

    auto *gbWhere = new QGroupBox(Tr("&Where:"), this);
    rbDir = new QRadioButton(Tr("Search in &directories"), gbWhere);
    rbProject = new QRadioButton(Tr("Search all files in &project"), gbWhere);
    rbOpen = new QRadioButton(Tr("Search all &open files"), gbWhere);
    rbDir->setObjectName(QStringLiteral("rbDir"));
    rbProject->setObjectName(QStringLiteral("rbProject"));
    rbOpen->setObjectName(QStringLiteral("rbOpen"));
    // Directories is the default choice; Execute overrides it from the stored options.
    rbDir->setChecked(true);
    auto *whereLayout = new QVBoxLayout(gbWhere);
    for (QRadioButton *b : {rbDir, rbProject, rbOpen}) {
        whereLayout->addWidget(b);
        // Each change fires toggled for the button turned off and for the one turned on, so
        // whereChanged runs twice; it only reads rbDir, so the result is the same.
        connect(b, &QRadioButton::toggled, this, &TdlgFindInFiles::whereChanged);
    }

    auto *gbOptions = new QGroupBox(Tr("&Options:"), this);
    // The label text is passed to Tr as it stands.
    chkCaseSensitive = new QCheckBox(Tr("&Case sensitivite"), gbOptions);
    chkWholeWords = new QCheckBox(Tr("&Whole words only"), gbOptions);
    chkRegExp = new QCheckBox(Tr("&Regular expressions"), gbOptions);
    chkAnyLayout = new QCheckBox(Tr("Any keyboard &layout"), gbOptions);
    chkAnyLayout->setObjectName(QStringLiteral("chkAnyLayout"));
    chkAnyLayout->setToolTip(Tr("\"ghbdtn\" also finds \"привет\", \"руддщ\" also finds \"hello\""));
    // Regular expressions are taken as written.
    connect(chkRegExp, &QCheckBox::toggled, chkAnyLayout, [this](bool on) { chkAnyLayout->setEnabled(!on); });
    chkCaseSensitive->setObjectName(QStringLiteral("chkCaseSensitive"));
    chkWholeWords->setObjectName(QStringLiteral("chkWholeWords"));
    chkRegExp->setObjectName(QStringLiteral("chkRegExp"));
    auto *optionsLayout = new QVBoxLayout(gbOptions);
    optionsLayout->addWidget(chkCaseSensitive);
    optionsLayout->addWidget(chkWholeWords);
    optionsLayout->addWidget(chkRegExp);
    optionsLayout->addWidget(chkAnyLayout);

    auto *gbOutput = new QGroupBox(Tr("Out&put:"), this);
    chkNewTab = new QCheckBox(Tr("Display results in new &tab"), gbOutput);
    chkGroup = new QCheckBox(Tr("&Group results by file"), gbOutput);
    chkNewTab->setObjectName(QStringLiteral("chkNewTab"));
    chkGroup->setObjectName(QStringLiteral("chkGroup"));
    auto *outputLayout = new QVBoxLayout(gbOutput);
    outputLayout->addWidget(chkNewTab);
    outputLayout->addWidget(chkGroup);
    outputLayout->addStretch();

    auto *gbDir = new QGroupBox(Tr("Search &Directory Options:"), this);
    cbMask = historyCombo(gbDir, "cbMask");
    lblMask = new QLabel(Tr("&Mask:"), gbDir);
    lblMask->setBuddy(cbMask);
    popMask = new QMenu(this);
    popMask->setObjectName(QStringLiteral("popMask"));
    bnMask = menuButton(gbDir, "bnMask", QStringLiteral(">"), popMask);
    cbFolder = historyCombo(gbDir, "cbFolder");
    lblFolder = new QLabel(Tr("&Folder:"), gbDir);
    lblFolder->setBuddy(cbFolder);
    useAsContextMenu(cbFolder, folders);
    // Auto default off keeps Enter in the dialog on Find instead of opening the folder browser.
    bnFolder = new QPushButton(QStringLiteral("..."), gbDir);
    bnFolder->setObjectName(QStringLiteral("bnFolder"));
    bnFolder->setAutoDefault(false);
    // Wide enough for four dots plus 16 pixels of frame, so the button stays narrow next to the
    // folder box.
    bnFolder->setMaximumWidth(bnFolder->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    bnStdFolder = menuButton(gbDir, "bnStdFolder", QStringLiteral(">"), folders);
    chkRecursive = new QCheckBox(Tr("Include &Subfolders"), gbDir);
    chkRecursive->setObjectName(QStringLiteral("chkRecursive"));
    auto *dirLayout = new QGridLayout(gbDir);
    dirLayout->addWidget(lblMask, 0, 0);
    dirLayout->addWidget(cbMask, 0, 1);
    dirLayout->addWidget(bnMask, 0, 2);
    dirLayout->addWidget(lblFolder, 1, 0);
    dirLayout->addWidget(cbFolder, 1, 1);
    auto *folderButtons = new QHBoxLayout;
    folderButtons->setSpacing(2);
    folderButtons->addWidget(bnFolder);
    folderButtons->addWidget(bnStdFolder);
    dirLayout->addLayout(folderButtons, 1, 2);
    dirLayout->addWidget(chkRecursive, 2, 1);
    connect(bnFolder, &QPushButton::clicked, this, &TdlgFindInFiles::browseFolder);

    lblError = new QLabel(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    // The error label stays hidden until accept refuses input; ErrorText relies on that hidden
    // state.
    lblError->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblError->hide();

    auto *buttons = new QDialogButtonBox(this);
    bnOK = buttons->addButton(Tr("&Find"), QDialogButtonBox::AcceptRole);
    bnCancel = buttons->addButton(Tr("&Cancel"), QDialogButtonBox::RejectRole);
    bnOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgFindInFiles::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TdlgFindInFiles::reject);
    // Find is enabled only while the search box holds text; the call right after the connection
    // sets the state for the starting text.
    const auto updateOK = [this] { bnOK->setEnabled(!cbSearchText->currentText().isEmpty()); };
    connect(cbSearchText, &QComboBox::editTextChanged, this, updateOK);
    updateOK();

    auto *top = new QHBoxLayout;
    top->addWidget(lblSearch);
    top->addWidget(cbSearchText, 1);
    top->addWidget(bnRegExp);
    auto *groups = new QGridLayout;
    groups->addWidget(gbWhere, 0, 0);
    groups->addWidget(gbOptions, 0, 1);
    groups->addWidget(gbOutput, 1, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(groups);
    layout->addWidget(gbDir);
    layout->addWidget(lblError);
    layout->addWidget(buttons);

    // The shared menus serve other dialogs too: only the visible one takes the item.
    if (patterns)
        connect(patterns, &QMenu::triggered, this, [this](QAction *a) {
            // These menus belong to the command module and may outlive this dialog; the connection
            // dies with the dialog, and the visibility test keeps a hidden instance from reacting.
            if (!isVisible())
                return;
            // A pattern item inserts its status tip into the search box and turns on regular
            // expressions, since the inserted text is a pattern.
            TdmCom::InsertIntoCombo(cbSearchText, a->statusTip());
            chkRegExp->setChecked(true);
        });
    if (folders)
        connect(folders, &QMenu::triggered, this, [this](QAction *a) {
            if (isVisible())
                TdmCom::InsertIntoCombo(cbFolder, a->statusTip());
        });

    // Menu and enabled states are set last, after every widget they touch exists.
    fillMaskMenu();
    whereChanged();
}

TdlgFindInFiles::~TdlgFindInFiles() = default;

void TdlgFindInFiles::fillMaskMenu()
{
    // Without the file type module the mask menu stays empty.
    if (!FileTypeModule)
        return;
    for (const auto &type : FileTypeModule->FT.Items) {
        const qsizetype bar = type.Filter.indexOf(QLatin1Char('|'));
        // The part after the first bar is the pattern: "C++ files|*.cpp;*.h" gives "*.cpp;*.h",
        // while a filter without a bar is used whole. The menu item shows the full filter.
        const QString pattern = bar < 0 ? type.Filter : type.Filter.mid(bar + 1);
        QAction *a = popMask->addAction(type.Filter);
        connect(a, &QAction::triggered, this, [this, pattern] { TdmCom::InsertIntoCombo(cbMask, pattern); });
    }
}

void TdlgFindInFiles::SetWhereEnabled(bool project, bool open)
{
    rbProject->setEnabled(project);
    rbOpen->setEnabled(open);
    // A checked choice that has just become unavailable falls back to directories, so the dialog
    // never opens on a disabled choice.
    if ((rbProject->isChecked() && !project) || (rbOpen->isChecked() && !open))
        rbDir->setChecked(true);
}

QString TdlgFindInFiles::Mask() const
{
    const QString mask = cbMask->currentText();
    // An empty mask means all files: "" gives "*.*".
    return mask.isEmpty() ? QStringLiteral("*.*") : mask;
}

QString TdlgFindInFiles::FolderText() const
{
    return cbFolder->currentText();
}

QString TdlgFindInFiles::ExpandedFolder() const
{
    // Without ExpandFolder the folder is returned as typed.
    return ExpandFolder ? ExpandFolder(FolderText()) : FolderText();
}

QString TdlgFindInFiles::ErrorText() const
{
    // Reads the label only while it is shown, so an error cleared by a successful accept reads as
    // empty.
    return lblError->isHidden() ? QString() : lblError->text();
}

void TdlgFindInFiles::whereChanged()
{
    const bool dir = rbDir->isChecked();
    // Mask, folder, browse buttons and subfolder option apply only to a directory search.
    for (QWidget *w : std::initializer_list<QWidget *>{lblMask, lblFolder, cbMask, bnMask, cbFolder, bnFolder,
                                                       bnStdFolder, chkRecursive})
        w->setEnabled(dir);
}

void TdlgFindInFiles::browseFolder()
{
    // The browser starts at the expanded folder, and a cancelled browser returns an empty string,
    // which leaves the box unchanged.
    const QString folder = QFileDialog::getExistingDirectory(this, Tr("Select Folder"), ExpandedFolder());
    if (!folder.isEmpty())
        cbFolder->setEditText(QDir::toNativeSeparators(folder));
}

void TdlgFindInFiles::showError(const QString &text, QWidget *field)
{
    lblError->setText(text);
    lblError->show();
    // Focus moves to the field in error so it can be corrected at once.
    if (field)
        field->setFocus();
}

void TdlgFindInFiles::accept()
{
    // CheckPattern returns an error text, and empty when the pattern with these flags is usable;
    // the check runs on every search place.
    const QString pattern = Korvex::TQNFileFinder::CheckPattern(
        cbSearchText->currentText(), chkCaseSensitive->isChecked(), chkWholeWords->isChecked(), chkRegExp->isChecked(),
        chkAnyLayout->isChecked());
    if (!pattern.isEmpty())
        return showError(pattern, cbSearchText);
    // Mask and folder matter only for a directory search, so other places skip their checks.
    if (rbDir->isChecked()) {
        const QString mask = Korvex::TQNFileFinder::CheckMask(Mask());
        if (!mask.isEmpty())
            return showError(mask, cbMask);
        const QString folder = ExpandedFolder();
        // An empty or expanded folder that is not an existing directory is refused, and the
        // message shows the expanded text.
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return showError(Tr("Folder \"%1\" does not exist.").arg(folder), cbFolder);
    }
    // Only input that passes every check hides the error and closes with Accepted.
    lblError->hide();
    QDialog::accept();
}

void TdlgFindInFiles::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus and a full selection let typing replace the starting search text right away.
    cbSearchText->setFocus();
    cbSearchText->lineEdit()->selectAll();
}

void TdlgFindInFiles::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
}
