/*
 * Builds the Themes options page and moves theme data between three places: the working set FSet
 * of theme file copies, the page's own theme TH, and the page's controls. Choosing an entry first
 * stores TH into its working copy (storeThemeFields). It then loads the next copy into TH
 * (SelectThemeEntry) and pushes it into the controls and the QScintilla preview (showThemeFields,
 * chooseHighlighter, chooseAttribute). Combo entry 0 is the read-only built-in theme and entry i
 * names FSet entry i - 1, so every FSet call subtracts one. LoadPage must run before the page is
 * used, and SavePage stores the shown theme before FSet.Apply writes the files.
 */
#include "filetypes/OptionsThemesForm.h"

#include "documents/PromptService.h"
#include "filetypes/FileTypeModule.h"
#include "filetypes/QNColorButton.h"
#include "filetypes/QNEditorHighlighting.h"
#include "filetypes/QNHighlighter.h"
#include "platform/Tr.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Korvex;

namespace {

// Returns whether the user accepted; on cancel font keeps its old value. Without fixedPitch an
// empty option set lets the dialog offer every font.
bool pickFontWithDialog(QWidget *parent, QFont &font, bool fixedPitch)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent, Tr("Font"),
                                              fixedPitch ? QFontDialog::MonospacedFonts : QFontDialog::FontDialogOptions());
    if (ok)
        font = chosen;
    return ok;
}

// A few lines in each language that show most of its attributes.
QString sampleText(TLexerKind kind)
{
    // HTML, XML and Php share one markup sample; any kind not listed gets the C sample in the
    // default branch.
    switch (kind) {
    case TLexerKind::None:
        // Plain text still shows the font, colours, selection and right edge.
        return QStringLiteral("The quick brown fox jumps over the lazy dog.\n"
                              "Съешь же ещё этих мягких французских булок, да выпей чаю.\n"
                              "0123456789 (){}[] <> \"'` ~!@#$%^&*\n");
    case TLexerKind::Pascal:
        return QStringLiteral("{ Sample }\nprocedure TForm1.Button1Click(Sender: TObject);\nvar\n  Number: Integer;\n"
                              "begin\n  Number := 123 + $1F;\n  Caption := 'The number is ' + IntToStr(Number);\nend;\n");
    case TLexerKind::HTML:
    case TLexerKind::XML:
    case TLexerKind::Php:
        return QStringLiteral("<!-- Sample -->\n<html>\n<body bgcolor=\"white\" onload=\"init()\">\n"
                              "  <p class='x'>Text &amp; entity</p>\n</body>\n</html>\n");
    case TLexerKind::Python:
        return QStringLiteral("# Sample\ndef greet(name, times=3):\n    \"\"\"Says hello.\"\"\"\n"
                              "    for i in range(times):\n        print('Hello, ' + name, i * 1.5)\n");
    case TLexerKind::SQL:
        return QStringLiteral("-- Sample\nSELECT name, COUNT(*) AS total\nFROM orders\nWHERE price > 100 AND "
                              "status = 'open'\nGROUP BY name;\n");
    case TLexerKind::Batch:
        return QStringLiteral("rem Sample\n@echo off\nset NAME=world\nif exist %NAME%.txt echo Hello %NAME%\n");
    case TLexerKind::CSS:
        return QStringLiteral("/* Sample */\nbody {\n  color: #336699;\n  margin: 0 auto;\n}\na:hover { "
                              "text-decoration: underline; }\n");
    default:
        return QStringLiteral("/* Sample */\n#include <stdio.h>\n\nint main(int argc, char *argv[])\n{\n"
                              "    // a comment\n    char c = 'x';\n    printf(\"Hello %d\\n\", 123 + 0x1F);\n"
                              "    return 0;\n}\n");
    }
}

} // namespace

// The default picker; being a static std::function, replacing it changes it for every page at
// once.
TfrmOptionsThemes::TFontPicker TfrmOptionsThemes::FontPicker = pickFontWithDialog;

// Without a module the working set gets empty folder paths, and LoadPage remembers "Default" as
// the theme in use.
TfrmOptionsThemes::TfrmOptionsThemes(QWidget *parent, TFileTypeModule *module, TThemePageServices services)
    : TfrmOptions(parent)
    , FModule(module)
    , FServices(std::move(services))
    , FSet(module ? module->ThemesFolder() : QString(), module ? module->UserThemesFolder() : QString())
{
    setObjectName(QStringLiteral("frmOptionsThemes"));
    cbTheme = new QComboBox(this);
    cbTheme->setObjectName(QStringLiteral("cbTheme"));
    cbTheme->setMaxVisibleItems(16);
    cbTheme->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *lblTheme = new QLabel(Tr("&Theme:"), this);
    lblTheme->setBuddy(cbTheme);
    bnAdd = new QPushButton(Tr("&Add"), this);
    bnAdd->setObjectName(QStringLiteral("bnAdd"));
    bnDelete = new QPushButton(Tr("&Delete"), this);
    bnDelete->setObjectName(QStringLiteral("bnDelete"));
    auto *top = new QHBoxLayout;
    top->addWidget(lblTheme);
    top->addWidget(cbTheme, 1);
    top->addWidget(bnAdd);
    top->addWidget(bnDelete);

    lblReadOnly = new QLabel(this);
    lblReadOnly->setObjectName(QStringLiteral("lblReadOnly"));
    lblReadOnly->setWordWrap(true);
    lblReadOnly->setFrameShape(QFrame::StyledPanel);
    lblReadOnly->hide();

    // The order of the tabs matters: index 1 is the Highlight tab that pickAttributeAt switches
    // to.
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    PC->addTab(buildMainTab(), Tr("&Main"));
    PC->addTab(buildHighlightTab(), Tr("&Highlight"));
    PC->addTab(buildGutterTab(), Tr("&Gutter"));
    PC->addTab(buildReadModeTab(), Tr("&ReadMode"));
    PC->addTab(buildOthersTab(), Tr("&Others"));
    PC->addTab(buildToolTab(), Tr("Tool Window&s"));

    // The preview is read-only for the user; chooseHighlighter lifts that only while it replaces
    // the text. Clicks on its viewport reach eventFilter.
    SE = new QsciScintilla(this);
    SE->setObjectName(QStringLiteral("SE"));
    SE->setReadOnly(true);
    SE->setMinimumHeight(110);
    SE->viewport()->installEventFilter(this);

    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(lblReadOnly);
    column->addWidget(PC);
    column->addWidget(SE, 1);

    // activated fires only on a user's choice, not on setCurrentIndex, so this path stores the
    // previous theme's edits; code that selects an entry calls SelectThemeEntry itself and decides
    // whether to store.
    connect(cbTheme, &QComboBox::activated, this, [this](int index) { SelectThemeEntry(index, true); });
    connect(bnAdd, &QPushButton::clicked, this, &TfrmOptionsThemes::AddTheme);
    connect(bnDelete, &QPushButton::clicked, this, &TfrmOptionsThemes::DeleteTheme);
}

TfrmOptionsThemes::~TfrmOptionsThemes() = default;

void TfrmOptionsThemes::LoadPage()
{
    // Kept so SavePage can tell whether the theme in use was deleted meanwhile.
    FRemembered = FModule ? FModule->TH.Name : QStringLiteral("Default");
    // Fresh highlighters for the page alone, so preview changes touch no open document.
    FHighlighters = CreateHighlighters(this);
    TH.Highlighters.RegisterAll(FHighlighters);
    cbHighlight->clear();
    // Each item keeps the untranslated name as its data, which showThemeFields looks up with
    // findData.
    for (const auto &entry : TH.Highlighters.List)
        cbHighlight->addItem(Tr(entry.first), entry.first);
    FSet.Open();
    fillThemeList();
    int index = 0;
    // Default maps to combo index 0 and FSet entry k to k + 1. A name no longer listed gives -1,
    // which shows the built-in theme with no entry selected and the tabs disabled.
    if (FRemembered != QLatin1String("Default"))
        index = FSet.IndexOf(FRemembered) >= 0 ? FSet.IndexOf(FRemembered) + 1 : -1;
    SelectThemeEntry(index, false);
    WatchForChanges();
}

void TfrmOptionsThemes::fillThemeList()
{
    cbTheme->clear();
    cbTheme->addItem(Tr("Default"));
    for (const TThemeWorkingSet::Entry &e : FSet.Entries())
        cbTheme->addItem(e.Name);
}

void TfrmOptionsThemes::SelectThemeEntry(int index, bool storeFirst)
{
    // Every switch keeps the edits of the theme shown before, "Default" included.
    if (storeFirst)
        storeThemeFields();
    // FLoaded is cleared before loading, so a failed load leaves storeThemeFields nothing to
    // write.
    FEntry = index;
    cbTheme->setCurrentIndex(index);
    FLoaded = false;
    bool editable = false;
    QString note;
    // The built-in entry is loaded by name through the module's folders but stays read-only:
    // editable remains false, so the tabs are disabled.
    if (index == 0) {
        if (FModule)
            LoadThemeByName(TH, FModule->ThemesFolder(), QStringLiteral("Default"), FModule->UserThemesFolder());
        else
            TH.SetDefault();
        note = Tr("This theme is read-only.");
    } else if (index > 0) {
        // Properties a file leaves out are the built-in theme's, not the last one's.
        TH.SetDefault();
        TH.FileName = FSet.WorkingCopy(index - 1);
        // LoadFromFile returns an error text, empty on success.
        FLoaded = TH.LoadFromFile().isEmpty();
        // On failure the built-in theme is shown instead, and the tabs stay disabled.
        if (!FLoaded)
            TH.SetDefault();
        editable = FLoaded;
        const TThemeWorkingSet::Entry &e = FSet.Entries().at(index - 1);
        if (!FLoaded)
            note = Tr("This theme cannot be read; the built-in theme is shown.");
        else if (e.Shipped && !e.User)
            note = Tr("This theme comes with the program: your changes are saved as your own copy, which takes its place.");
    } else {
        // Index -1: nothing selected, so TH is the built-in theme and nothing can be edited.
        TH.SetDefault();
    }
    PC->setEnabled(editable);
    lblReadOnly->setText(note);
    lblReadOnly->setVisible(!note.isEmpty());
    // Only listed entries the working set allows to delete; entry 0 never.
    bnDelete->setEnabled(index > 0 && FSet.CanDelete(index - 1));
    showThemeFields();
}

void TfrmOptionsThemes::storeThemeFields()
{
    // Nothing is kept for the built-in entry, for no entry, or for a copy that failed to load.
    if (FEntry <= 0 || !FLoaded)
        return;
    // The bindings copy every control into TH first. The attribute under edit is taken separately,
    // because its controls serve whichever row is current.
    for (const TBinding &b : FBindings)
        b.take();
    takeAttribute();
    TH.FileName = FSet.WorkingCopy(FEntry - 1);
    // An unchanged theme keeps its file's bytes, so OK gives it no user copy.
    TQNSynEditTheme stored;
    stored.FileName = TH.FileName;
    // Reloads the working copy into a fresh theme and compares serialized bytes with TH; equal
    // bytes mean no write.
    if (stored.LoadFromFile().isEmpty() && stored.SaveToBytes() == TH.SaveToBytes())
        return;
    TH.SaveToFile(); // a temporary copy; a failure here only loses this switch's edits
}

void TfrmOptionsThemes::showThemeFields()
{
    // FShowing marks the controls as being set from the theme while the bindings fill them. It is
    // cleared before chooseHighlighter, which sets its own guard.
    FShowing = true;
    for (const TBinding &b : FBindings)
        b.show();
    updateEnabling();
    updateSamples();
    // Each theme file carries its own attribute table.
    lbAttributes->clear();
    for (const TQNAttributeItem &a : std::as_const(TH.Highlighters.Attributes))
        lbAttributes->addItem(a.Name);
    // The preview language follows the current file type's highlighter. When the page's set lacks
    // it, "General" is used; if that is missing too, findData's -1 becomes row 0 through std::max.
    QString language;
    if (FModule && FModule->FT.Current())
        language = FModule->FT.Current()->Highlighter;
    TQNHighlighter *h = TH.Highlighters.FindByName(language);
    const int index = h ? cbHighlight->findData(h->LanguageName) : cbHighlight->findData(QStringLiteral("General"));
    FShowing = false;
    chooseHighlighter(std::max(index, 0));
}

void TfrmOptionsThemes::refreshPreview()
{
    // Attributes are pushed into the highlighters before ApplyTo, so colour edits reach the
    // preview.
    TH.Highlighters.ApplyAttributes();
    ApplyTo(TH, SE);
    updateSamples();
}

void TfrmOptionsThemes::chooseHighlighter(int index)
{
    if (index < 0 || index >= TH.Highlighters.List.size())
        return;
    cbHighlight->setCurrentIndex(index);
    TQNHighlighter *h = TH.Highlighters.List.at(index).second;
    SetEditorHighlighter(SE, h);
    // The editor refuses setText while read-only, so the flag is lifted only around it.
    SE->setReadOnly(false);
    SE->setText(sampleText(h ? h->Lexer : TLexerKind::None));
    SE->setReadOnly(true);
    refreshPreview();
    // Selects the row of the highlighter's first attribute in the page's list, or row 0 when the
    // highlighter has no attributes or that name is not listed.
    int row = 0;
    if (h && !h->Attributes.isEmpty())
        if (const auto found = lbAttributes->findItems(h->Attributes.first().Name, Qt::MatchExactly); !found.isEmpty())
            row = lbAttributes->row(found.first());
    chooseAttribute(row);
}

void TfrmOptionsThemes::chooseAttribute(int row)
{
    // Rows past the table, and the -1 of an empty list, are ignored.
    if (row < 0 || row >= TH.Highlighters.Attributes.size())
        return;
    // The caller's FShowing is restored at the end, so a call nested in showThemeFields keeps its
    // state while the boxes change.
    const bool showing = FShowing;
    FShowing = true;
    lbAttributes->setCurrentRow(row);
    const TQNAttributeItem &a = TH.Highlighters.Attributes.at(row);
    // Bits 0 to 2 are bold, italic and underline (fsBoldBit, fsItalicBit, fsUnderlineBit);
    // IntegerStyle 3 checks the first two boxes.
    for (int bit = 0; bit < 3; ++bit)
        chkAttrStyle[bit]->setChecked(a.IntegerStyle & (1 << bit));
    // A colour box is checked only when the attribute has its own colour; the button still shows
    // the stored value.
    chkAttrFore->setChecked(a.Foreground != clNone);
    chkAttrBack->setChecked(a.Background != clNone);
    cbAttrFore->SetSelected(a.Foreground);
    cbAttrBack->SetSelected(a.Background);
    updateEnabling();
    FShowing = showing;
}

void TfrmOptionsThemes::takeAttribute()
{
    const int row = lbAttributes->currentRow();
    if (row < 0 || row >= TH.Highlighters.Attributes.size())
        return;
    TQNAttributeItem &a = TH.Highlighters.Attributes[row];
    // Bits above the three boxes, such as fsStrikeOutBit, are kept. IntegerStyle 9 with only the
    // italic box checked becomes 8 | 2 = 10.
    int style = a.IntegerStyle & ~7;
    for (int bit = 0; bit < 3; ++bit)
        if (chkAttrStyle[bit]->isChecked())
            style |= 1 << bit;
    a.IntegerStyle = style;
    // An unchecked colour box stores clNone, whatever the button shows.
    a.Foreground = chkAttrFore->isChecked() ? cbAttrFore->Selected() : clNone;
    a.Background = chkAttrBack->isChecked() ? cbAttrBack->Selected() : clNone;
}

// A click on a token of the preview picks the attribute that colours it.
bool TfrmOptionsThemes::eventFilter(QObject *watched, QEvent *event)
{
    // The event always goes on to the base filter, so the click still reaches the editor.
    if (watched == SE->viewport() && event->type() == QEvent::MouseButtonPress)
        pickAttributeAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    return TfrmOptions::eventFilter(watched, event);
}

void TfrmOptionsThemes::pickAttributeAt(const QPoint &pos)
{
    const int index = cbHighlight->currentIndex();
    // Clicks pick nothing while the tabs are disabled, that is, for read-only or unreadable
    // themes.
    if (index < 0 || index >= TH.Highlighters.List.size() || !PC->isEnabled())
        return;
    TQNHighlighter *h = TH.Highlighters.List.at(index).second;
    // The CLOSE variant returns -1 for a point away from any character, which the check below
    // rejects.
    const long position = SE->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINTCLOSE, long(pos.x()), long(pos.y()));
    if (!h || position < 0)
        return;
    // The style at that character maps to the highlighter's attribute index, which is negative
    // when the style has no attribute.
    const int attribute = h->AttributeOfStyle(int(SE->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, position)));
    if (attribute < 0)
        return;
    // The attribute is found in the page's list by exact name, since the two tables need not share
    // an order.
    const auto found = lbAttributes->findItems(h->Attributes.at(attribute).Name, Qt::MatchExactly);
    if (!found.isEmpty()) {
        // Tab 1 is Highlight, where the attribute controls are.
        PC->setCurrentIndex(1);
        chooseAttribute(lbAttributes->row(found.first()));
    }
}

void TfrmOptionsThemes::AddTheme()
{
    QString name;
    // The dialog's check returns FSet's problem with the name, which keeps the dialog open; an
    // empty result accepts it.
    const auto check = [this](const QString &text) {
        QString trimmed = text;
        return FSet.CheckNewName(trimmed);
    };
    // Without an AskName service, or when the dialog is cancelled, nothing is added.
    if (!FServices.AskName || !FServices.AskName(this, Tr("New theme"), Tr("Name:"), check, name))
        return;
    // The name is checked again after the dialog closes; any problem drops it without a message.
    if (!check(name).isEmpty())
        return;
    QString problem = TThemeWorkingSet::CheckName(name);
    // The shown theme is stored here because the switch below is told not to store.
    storeThemeFields();
    // A new theme starts as a copy of the built-in one.
    TQNSynEditTheme fresh;
    fresh.SetDefault();
    // Add returns the new entry's working-set index, or a negative value with problem set.
    const int added = FSet.Add(name, fresh.SaveToBytes(), &problem);
    if (added < 0) {
        TPromptService::Ask(this, problem, QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    fillThemeList();
    // Adding one turns the working-set index into the combo index.
    SelectThemeEntry(added + 1, false);
    SetModified();
}

void TfrmOptionsThemes::DeleteTheme()
{
    // The entry shown is deleted, not whatever the combo's text says.
    const int index = FEntry;
    if (index <= 0 || !FSet.CanDelete(index - 1))
        return;
    // The file goes only on OK; its edits are dropped now.
    const int stays = FSet.Delete(index - 1);
    fillThemeList();
    // A non-negative return from Delete names the entry to show. Otherwise the entry above is
    // shown, which for the first listed theme is the built-in one at index 0.
    SelectThemeEntry(stays >= 0 ? stays + 1 : index - 1, false);
    SetModified();
}

QString TfrmOptionsThemes::Validate()
{
    // The first enabled spin box whose text is out of range gets focus, and the message names it
    // by its accessible name; disabled boxes are skipped.
    for (QSpinBox *box : findChildren<QSpinBox *>())
        if (box->isEnabled() && !box->hasAcceptableInput()) {
            box->setFocus();
            return Tr("\"%1\" must be from %2 to %3.")
                .arg(box->accessibleName())
                .arg(box->minimum())
                .arg(box->maximum());
        }
    return {};
}

QString TfrmOptionsThemes::SavePage()
{
    // The shown theme's edits go into its working copy before Apply writes the changed copies.
    storeThemeFields();
    const QStringList problems = FSet.Apply();
    if (FModule) {
        // The shown entry becomes the theme in use only while the remembered theme is still listed
        // (Default, or still in FSet). Otherwise, or with no entry shown (FEntry -1), FRemembered
        // is passed on unchanged.
        const bool rememberedListed =
            FRemembered == QLatin1String("Default") || FSet.IndexOf(FRemembered) >= 0;
        QString name = FRemembered;
        if (rememberedListed && FEntry >= 0)
            name = FEntry == 0 ? QStringLiteral("Default") : FSet.Entries().at(FEntry - 1).Name;
        FModule->BuildThemesMenu(name);
    }
    // Apply's problems, one per line; empty when it reported none.
    return problems.join(QLatin1Char('\n'));
}
