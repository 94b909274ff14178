#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Korvex {

// One named code page of a list.
struct TCodepageEntry {
    QString name;
    int codepage = 0;
    friend bool operator==(const TCodepageEntry &, const TCodepageEntry &) = default;
};

// The installed code pages: those with a registered description first, sorted by
// name ignoring case, then the rest under their plain names; 1200 "Unicode" and
// 1201 "Unicode Big Endian" are always there.
class TCodepageList {
public:
    const QList<TCodepageEntry> &Entries() const { return FEntries; }
    bool IsEmpty() const { return FEntries.isEmpty(); }
    // Empty when the code page is not in the list (or the list is not filled yet).
    QString NameOf(int codepage) const;
    // The code page of a name, compared ignoring case; 0 when there is none.
    int CodepageOf(const QString &name) const;
    void SetEntries(QList<TCodepageEntry> entries) { FEntries = std::move(entries); }

private:
    QList<TCodepageEntry> FEntries;
};

// The one list of the program: empty until BuildCodepageList fills it.
TCodepageList &CodepageList();
// Fills CodepageList from what the platform supports.
void BuildCodepageList();
// The entries BuildCodepageList puts in the list.
QList<TCodepageEntry> SupportedCodepageEntries();

// Built-in texts of the choice list; the command module passes translated ones.
struct TEncodingChoiceTexts {
    QString autoselect = QStringLiteral("Autoselect");
    QString defaultFormat = QStringLiteral("Default (%d)");
    QString edit = QStringLiteral("Edit...");
};

// The short list of the file dialogs' code-page boxes: "Autoselect", "Default (%d)"
// with the system code page, a blank, the user's code pages (numbers looked up in
// the list by name, ignoring case; 0 when unknown), a blank when there were any,
// and "Edit...". userCodepages receives the numbers of the user's names in order.
QList<TCodepageEntry> BuildEncodingChoices(const QStringList &userList, const TCodepageList &list,
    const TEncodingChoiceTexts &texts = {}, QList<int> *userCodepages = nullptr);

// The short list a user starts with when none is stored: the Cyrillic pages, Western,
// ISO Cyrillic and the Unicode forms, under the names the list gives them (the
// short list is looked up by name). Pages the list lacks are left out.
QStringList DefaultUserCodepageNames(const TCodepageList &list);

} // namespace Korvex
