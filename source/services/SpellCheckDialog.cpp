/*
 * Builds the dialog shown for one unknown word: a read-only field with the word, an editable
 * replacement field, the suggestion list and a column of five buttons. Each button is tied to one
 * TSpellAnswer. Clicking a button stores that answer through answer() and closes the dialog;
 * Cancel rejects and every other button accepts. Choosing a suggestion copies it into the
 * replacement field, and Change stays enabled only while that field is not empty. The static Ask
 * runs the dialog modally and hands back the answer and the replacement text.
 */
#include "services/SpellCheckDialog.h"

#include "platform/Tr.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using Korvex::Tr;
using Korvex::TSpellAnswer;

TdlgSpellCheck::TdlgSpellCheck(QWidget *parent, const QString &word, const QStringList &suggestions, bool canAdd)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSpellCheck"));
    setWindowTitle(Tr("Check Spelling"));
    auto *grid = new QGridLayout(this);
    edWord = new QLineEdit(word, this);
    edWord->setObjectName(QStringLiteral("edWord"));
    edWord->setReadOnly(true);
    auto *notFound = new QLabel(Tr("Not found:"), this);
    notFound->setBuddy(edWord);
    edReplace = new QLineEdit(this);
    edReplace->setObjectName(QStringLiteral("edReplace"));
    lbSuggestions = new QListWidget(this);
    lbSuggestions->setObjectName(QStringLiteral("lbSuggestions"));
    lbSuggestions->addItems(suggestions);
    auto *suggestionsLabel = new QLabel(Tr("&Sugestions:"), this);
    suggestionsLabel->setBuddy(lbSuggestions);

    grid->addWidget(notFound, 0, 0);
    grid->addWidget(edWord, 1, 0);
    grid->addWidget(edReplace, 2, 0);
    grid->addWidget(suggestionsLabel, 3, 0);
    grid->addWidget(lbSuggestions, 4, 0);

    auto *buttons = new QVBoxLayout;
    // Creates one button, writes it into the given member pointer and adds it to the column.
    // Auto-default is turned off so that Enter does not press whichever button has focus.
    const auto button = [&](QPushButton *&b, const char *name, const char *caption, TSpellAnswer result) {
        b = new QPushButton(Tr(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        // result is captured by value, so each button reports its own answer, not the last one
        // built.
        connect(b, &QPushButton::clicked, this, [this, result] { answer(result); });
        buttons->addWidget(b);
    };
    button(bnIgnore, "bnIgnore", "&Ignore", TSpellAnswer::saIgnore);
    button(bnIgnoreAll, "bnIgnoreAll", "Ignore &All", TSpellAnswer::saIgnoreAll);
    button(bnChange, "bnChange", "&Change", TSpellAnswer::saChange);
    button(bnAdd, "bnAdd", "&Add", TSpellAnswer::saAdd);
    button(bnCancel, "bnCancel", "&Cancel", TSpellAnswer::saCancel);
    // The stretch pushes the buttons to the top of their column.
    buttons->addStretch();
    // The button column fills column 1 across all five rows used by the left side.
    grid->addLayout(buttons, 0, 1, 5, 1);
    // Enter presses Change, because auto-default is off on every button.
    bnChange->setDefault(true);
    bnAdd->setEnabled(canAdd);

    // Picking a suggestion overwrites whatever was typed in the replacement field.
    connect(lbSuggestions, &QListWidget::currentTextChanged, edReplace, &QLineEdit::setText);
    connect(edReplace, &QLineEdit::textChanged, this,
            [this](const QString &text) { bnChange->setEnabled(!text.isEmpty()); });
    // A double-click acts as Change, but only while Change is enabled, which means the replacement
    // is not empty.
    connect(lbSuggestions, &QListWidget::itemDoubleClicked, this, [this] {
        if (bnChange->isEnabled())
            bnChange->click();
    });
    // The first suggestion is chosen; without any the word itself is offered.
    edReplace->setText(word);
    // Selecting row 0 fires currentTextChanged, which replaces the word just set with the first
    // suggestion.
    if (lbSuggestions->count() > 0)
        lbSuggestions->setCurrentRow(0);
    // Focus goes to the replacement field, so typing edits the replacement directly.
    edReplace->setFocus();
}

QString TdlgSpellCheck::Replacement() const { return edReplace->text(); }

void TdlgSpellCheck::answer(TSpellAnswer answer)
{
    // The answer is stored before the dialog closes, so Answer() is already valid when exec()
    // returns.
    FAnswer = answer;
    if (answer == TSpellAnswer::saCancel)
        reject();
    else
        accept();
}

TSpellAnswer TdlgSpellCheck::Ask(QWidget *parent, const QString &word, const QStringList &suggestions, bool canAdd,
                                 QString &replacement)
{
    TdlgSpellCheck dialog(parent, word, suggestions, canAdd);
    // Esc, closing the window and the Cancel button all end in Rejected, and each is reported as
    // saCancel.
    if (dialog.exec() != QDialog::Accepted)
        return TSpellAnswer::saCancel;
    // The replacement is written only on accept; after Cancel the caller's string is left
    // untouched.
    replacement = dialog.Replacement();
    return dialog.Answer();
}
