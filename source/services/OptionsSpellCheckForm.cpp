/*
 * Builds the spell-check options page. Three radio buttons choose the engine, and a stacked widget
 * shows that engine's panel: the built-in dictionary file, a message for Word, or the Aspell
 * dictionary list. The check boxes and the attribute field below apply to every engine. LoadPage
 * copies Options->Spell into the controls and then calls engineChanged so the matching panel and
 * the Auto box agree with the engine. Validate checks the dictionary file, and SavePage writes the
 * controls back. The Aspell list is filled only the first time the Aspell panel is shown, and
 * FAspellListed records that.
 */
#include "services/OptionsSpellCheckForm.h"

#include "platform/Tr.h"
#include "services/SpellService.h"
#include "settings/uOptions.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Korvex {

// browse is kept as given. A null FBrowse makes the "..." button do nothing.
TfrmOptionsSpellCheck::TfrmOptionsSpellCheck(QWidget *parent, TSpellService *service, TBrowse browse)
    : TfrmOptions(parent), FService(service), FBrowse(std::move(browse))
{
    setObjectName(QStringLiteral("frmOptionsSpellCheck"));
    auto *engine = new QGroupBox(Tr("Spell Checker:"), this);
    rbStandart = new QRadioButton(Tr("Standart"), engine);
    rbStandart->setObjectName(QStringLiteral("rbStandart"));
    rbWord = new QRadioButton(Tr("Word"), engine);
    rbWord->setObjectName(QStringLiteral("rbWord"));
    rbASpell = new QRadioButton(Tr("ASpell"), engine);
    rbASpell->setObjectName(QStringLiteral("rbASpell"));
    auto *engineRow = new QHBoxLayout(engine);
    engineRow->addWidget(rbStandart);
    engineRow->addWidget(rbWord);
    engineRow->addWidget(rbASpell);
    engineRow->addStretch();

    // The pages are added in the order 0 built-in, 1 Word message, 2 Aspell. engineChanged selects
    // them by these numbers, so the order must not change.
    pcEngine = new QStackedWidget(this);
    // The built-in word list.
    auto *standart = new QWidget(pcEngine);
    auto *standartGrid = new QGridLayout(standart);
    edDictionary = new QLineEdit(standart);
    edDictionary->setObjectName(QStringLiteral("edDictionary"));
    bnBrowse = new QPushButton(QStringLiteral("..."), standart);
    bnBrowse->setObjectName(QStringLiteral("bnBrowse"));
    auto *dictionaryLabel = new QLabel(Tr("&Dictionary:"), standart);
    dictionaryLabel->setBuddy(edDictionary);
    standartGrid->addWidget(dictionaryLabel, 0, 0, 1, 2);
    standartGrid->addWidget(edDictionary, 1, 0);
    standartGrid->addWidget(bnBrowse, 1, 1);
    standartGrid->setRowStretch(2, 1);
    pcEngine->addWidget(standart);
    // Word is not there to drive.
    lblWordError = new QLabel(Tr("Microsoft Word is not installed."), pcEngine);
    lblWordError->setObjectName(QStringLiteral("lblWordError"));
    lblWordError->setAlignment(Qt::AlignCenter);
    pcEngine->addWidget(lblWordError);
    // Aspell's dictionaries, any number active.
    auto *aspell = new QWidget(pcEngine);
    auto *aspellColumn = new QVBoxLayout(aspell);
    auto *listLabel = new QLabel(Tr("&Dictionaries:"), aspell);
    clbDictionaries = new QListWidget(aspell);
    clbDictionaries->setObjectName(QStringLiteral("clbDictionaries"));
    listLabel->setBuddy(clbDictionaries);
    lblASpellError = new QLabel(aspell);
    lblASpellError->setObjectName(QStringLiteral("lblASpellError"));
    lblASpellError->setWordWrap(true);
    aspellColumn->addWidget(listLabel);
    aspellColumn->addWidget(clbDictionaries);
    aspellColumn->addWidget(lblASpellError);
    pcEngine->addWidget(aspell);

    chkFromCursor = new QCheckBox(Tr("Start from c&ursor"), this);
    chkFromCursor->setObjectName(QStringLiteral("chkFromCursor"));
    chkIgnoreNum = new QCheckBox(Tr("Ignore words with &numbers"), this);
    chkIgnoreNum->setObjectName(QStringLiteral("chkIgnoreNum"));
    chkIgnoreCase = new QCheckBox(Tr("Ignore c&ase"), this);
    chkIgnoreCase->setObjectName(QStringLiteral("chkIgnoreCase"));
    chkAuto = new QCheckBox(Tr("Auto Spellcheck"), this);
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    edAttributes = new QLineEdit(this);
    edAttributes->setObjectName(QStringLiteral("edAttributes"));
    auto *attributesLabel = new QLabel(Tr("Check &highlighter attributes (separated by commas):"), this);
    attributesLabel->setBuddy(edAttributes);

    auto *column = new QVBoxLayout(this);
    column->addWidget(engine);
    column->addWidget(pcEngine, 1);
    column->addWidget(chkFromCursor);
    column->addWidget(chkIgnoreNum);
    column->addWidget(chkIgnoreCase);
    column->addWidget(chkAuto);
    column->addWidget(attributesLabel);
    column->addWidget(edAttributes);

    // Switching engines emits toggled on both the button turned off and the one turned on. Acting
    // only on true runs engineChanged once per switch.
    for (QRadioButton *b : {rbStandart, rbWord, rbASpell})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                engineChanged();
        });
    // The dialog starts from the current text. A cancel, or a pick of the same name, leaves the
    // field and the modified state alone.
    connect(bnBrowse, &QPushButton::clicked, this, [this] {
        QString fileName = edDictionary->text();
        if (FBrowse && FBrowse(this, fileName) && fileName != edDictionary->text()) {
            edDictionary->setText(fileName);
            SetModified();
        }
    });
}

void TfrmOptionsSpellCheck::engineChanged()
{
    const bool word = rbWord->isChecked();
    // Aspell wins over Word, which wins over the built-in list. When no button is checked, for
    // example an engine value LoadPage does not know, page 0 shows.
    pcEngine->setCurrentIndex(rbASpell->isChecked() ? 2 : word ? 1 : 0);
    // Word cannot check as one types.
    chkAuto->setEnabled(!word);
    // The box is also cleared, so SavePage and the page never show Auto on for Word.
    if (word)
        chkAuto->setChecked(false);
    // The list is read from the saved options, not from earlier edits, and only once. Later
    // switches back to Aspell keep whatever the user has checked since.
    if (rbASpell->isChecked() && !FAspellListed)
        fillAspellDictionaries(Options ? Options->Spell.ASpellDictionaries : QStringList());
}

void TfrmOptionsSpellCheck::fillAspellDictionaries(const QStringList &active)
{
    // Set before any failure, so a failed start is not retried each time the user switches back to
    // Aspell.
    FAspellListed = true;
    clbDictionaries->clear();
    // Init returns at once when the library is already loaded. Otherwise it loads the library and
    // lists the dictionaries.
    TQNMultiASpellChecker *aspell = FService ? &FService->Aspell() : nullptr;
    if (!aspell || !aspell->Init()) {
        lblASpellError->setText(Tr("ASpell initialization error. Check ASpell configuration."));
        return;
    }
    const QStringList names = aspell->DictionaryNames();
    // A library that loads but lists no dictionary gets the same message as a failed start.
    lblASpellError->setText(names.isEmpty() ? Tr("ASpell initialization error. Check ASpell configuration.")
                                            : QString());
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, clbDictionaries);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Saved names are matched without case: a saved "EN" checks the item "en". SavePage then
        // stores the library's own spelling.
        item->setCheckState(active.contains(name, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
}

// The radio buttons are set before engineChanged runs. It is called here directly because
// setChecked emits toggled only when the state really changes.
void TfrmOptionsSpellCheck::LoadPage()
{
    const TSpellOptions &o = Options->Spell;
    rbStandart->setChecked(o.SpellChecker == TSpellChecker::scStd);
    rbWord->setChecked(o.SpellChecker == TSpellChecker::scWord);
    rbASpell->setChecked(o.SpellChecker == TSpellChecker::scAspell);
    edDictionary->setText(o.StdDictionary);
    chkFromCursor->setChecked(o.FromCursor);
    chkIgnoreNum->setChecked(o.IgnoreNum);
    chkIgnoreCase->setChecked(o.IgnoreCase);
    // engineChanged, called below, clears this again when the engine is Word.
    chkAuto->setChecked(o.Auto());
    // Shown joined by ", ". SavePage splits on commas and trims, so ["Comment","String"] loads as
    // "Comment, String" and saves back unchanged.
    edAttributes->setText(o.CheckAttributes.join(QStringLiteral(", ")));
    engineChanged();
    WatchForChanges();
}

QString TfrmOptionsSpellCheck::Validate()
{
    const QString file = edDictionary->text().trimmed();
    // Only the built-in engine needs the file, and an empty name is accepted. For example,
    // "dict.txt" that names a folder, or a name that does not exist, fails, and focus goes to the
    // field.
    if (rbStandart->isChecked() && !file.isEmpty() && !QFileInfo(file).isFile()) {
        edDictionary->setFocus();
        return Tr("Cannot read the dictionary \"%1\".").arg(file);
    }
    return {};
}

QString TfrmOptionsSpellCheck::SavePage()
{
    TSpellOptions &o = Options->Spell;
    // The same priority as engineChanged, so what is saved matches the panel shown.
    o.SpellChecker = rbASpell->isChecked() ? TSpellChecker::scAspell
        : rbWord->isChecked()              ? TSpellChecker::scWord
                                           : TSpellChecker::scStd;
    o.StdDictionary = edDictionary->text().trimmed();
    // If the Aspell list was never filled, the saved dictionary selection is kept as it was.
    if (FAspellListed) {
        QStringList active;
        for (int i = 0; i < clbDictionaries->count(); ++i)
            if (clbDictionaries->item(i)->checkState() == Qt::Checked)
                active << clbDictionaries->item(i)->text();
        o.ASpellDictionaries = active;
    }
    o.FromCursor = chkFromCursor->isChecked();
    o.IgnoreNum = chkIgnoreNum->isChecked();
    o.IgnoreCase = chkIgnoreCase->isChecked();
    QStringList attributes;
    // Empty and blank parts are dropped: " Comment,, ,String" gives ["Comment","String"].
    for (const QString &name : edAttributes->text().split(u','))
        if (!name.trimmed().isEmpty())
            attributes << name.trimmed();
    o.CheckAttributes = attributes;
    // Set in any case: the checker takes the new settings when Auto is announced.
    o.SetAuto(chkAuto->isChecked() && !rbWord->isChecked());
    return {};
}

} // namespace Korvex
