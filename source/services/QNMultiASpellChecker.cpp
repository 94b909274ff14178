/*
 * Drives the Aspell library loaded at run time. The checker loads it, lists the installed
 * dictionaries and makes one TSpeller per distinct name. Each speller holds a library speller
 * handle only while it is active. Every configuration comes from newConfig, which forces UTF-8 and
 * adds ConfigValues, so changed options reach a handle only when it is made again. Checks and
 * suggestions go through the active handles in listing order, and library errors go to OnError
 * with a code.
 */
#include "services/QNMultiASpellChecker.h"

namespace Korvex {

// Only ASCII 0..9 count; other Unicode digits do not.
bool HasDigit(const QString &word)
{
    for (QChar c : word)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

// TSpeller

TSpeller::~TSpeller() { release(); }

void TSpeller::SetActive(bool active)
{
    // Reset follows, so setting the same value again still rebuilds the handle.
    FActive = active;
    Reset();
}

void TSpeller::Reset()
{
    // The old handle is always freed first. An inactive speller therefore ends with none, and an
    // active one gets a fresh handle built from the current options.
    release();
    if (FActive)
        create();
}

void TSpeller::create()
{
    TAspellLibrary &lib = FOwner->FLibrary;
    // With the library unloaded nothing is made and no error is reported. HasHandle then stays
    // false.
    if (!lib.Loaded())
        return;
    AspellConfig *config = FOwner->newConfig();
    lib.aspell_config_replace(config, "lang", FName.toUtf8().constData());
    // ignore-case is read from the owner's options at creation time. That is why SetOptions resets
    // every speller.
    lib.aspell_config_replace(config, "ignore-case",
                              (FOwner->FOptions & TQNMultiASpellChecker::asoIgnoreCase) ? "true" : "false");
    lib.aspell_config_replace(config, "sug-mode", "ultra");
    AspellCanHaveError *made = lib.new_aspell_speller(config);
    // The configuration is freed right after the attempt, whether or not it succeeded.
    lib.delete_aspell_config(config);
    // On failure the error object is freed here and the handle stays null. On success it becomes
    // the speller handle.
    if (lib.aspell_error_number(made) != 0) {
        const QString message = QString::fromUtf8(lib.aspell_error_message(made));
        lib.delete_aspell_can_have_error(made);
        FOwner->reportError(message, -2, this);
        return;
    }
    FSpeller = lib.to_aspell_speller(made);
}

void TSpeller::release()
{
    // The handle is only dropped, without a library call, once the library is unloaded. Release
    // avoids this case by clearing the spellers before unloading.
    if (FSpeller && FOwner->FLibrary.Loaded())
        FOwner->FLibrary.delete_aspell_speller(FSpeller);
    FSpeller = nullptr;
}

bool TSpeller::checkError()
{
    TAspellLibrary &lib = FOwner->FLibrary;
    if (lib.aspell_speller_error_number(FSpeller) == 0)
        return true;
    // Speller errors are reported with code -3.
    FOwner->reportError(QString::fromUtf8(lib.aspell_speller_error_message(FSpeller)), -3, this);
    return false;
}

bool TSpeller::Check(const QString &word)
{
    if (!FSpeller)
        return false;
    const QByteArray utf8 = word.toUtf8();
    const int result = FOwner->FLibrary.aspell_speller_check(FSpeller, utf8.constData(), int(utf8.size()));
    // A check that raises an error counts as a wrong word, even if the result was 1.
    return checkError() && result == 1;
}

QStringList TSpeller::Suggest(const QString &word)
{
    QStringList result;
    if (!FSpeller)
        return result;
    TAspellLibrary &lib = FOwner->FLibrary;
    const QByteArray utf8 = word.toUtf8();
    const AspellWordList *list = lib.aspell_speller_suggest(FSpeller, utf8.constData(), int(utf8.size()));
    if (!checkError() || !list)
        return result;
    AspellStringEnumeration *items = lib.aspell_word_list_elements(list);
    // A dictionary whose alphabet lacks the word's letters offers single letters
    // of its own alphabet; those are no suggestions, so another dictionary gets the turn.
    while (const char *item = lib.aspell_string_enumeration_next(items)) {
        const QString suggestion = QString::fromUtf8(item);
        // For "hello", suggestions "h" and "e" are dropped. For a word of one or two characters,
        // single letters are kept.
        if (suggestion.size() > 1 || word.size() <= 2)
            result << suggestion;
    }
    lib.delete_aspell_string_enumeration(items);
    return result;
}

void TSpeller::AddToPersonal(const QString &word)
{
    if (!FSpeller)
        return;
    const QByteArray utf8 = word.toUtf8();
    FOwner->FLibrary.aspell_speller_add_to_personal(FSpeller, utf8.constData(), int(utf8.size()));
    checkError();
}

void TSpeller::AddToSession(const QString &word)
{
    if (!FSpeller)
        return;
    const QByteArray utf8 = word.toUtf8();
    FOwner->FLibrary.aspell_speller_add_to_session(FSpeller, utf8.constData(), int(utf8.size()));
    checkError();
}

void TSpeller::ClearSession()
{
    if (!FSpeller)
        return;
    FOwner->FLibrary.aspell_speller_clear_session(FSpeller);
    checkError();
}

void TSpeller::SaveWordLists()
{
    if (!FSpeller)
        return;
    FOwner->FLibrary.aspell_speller_save_all_word_lists(FSpeller);
    checkError();
}

// TQNMultiASpellChecker

TQNMultiASpellChecker::TQNMultiASpellChecker(QByteArray soname) : FLibrary(std::move(soname)) {}

TQNMultiASpellChecker::~TQNMultiASpellChecker() { Release(); }

bool TQNMultiASpellChecker::Init()
{
    // A second Init does not list the dictionaries again; ListDictionaries must be called for
    // that.
    if (FLibrary.Loaded())
        return true;
    if (!FLibrary.Load())
        return false;
    ListDictionaries();
    return true;
}

void TQNMultiASpellChecker::Release()
{
    // The spellers go first, so their destructors free their handles while the library is still
    // loaded.
    FSpellers.clear();
    FLibrary.Unload();
}

AspellConfig *TQNMultiASpellChecker::newConfig()
{
    AspellConfig *config = FLibrary.new_aspell_config();
    // Words cross in UTF-8 whatever the dictionary's own character set.
    FLibrary.aspell_config_replace(config, "encoding", "utf-8");
    for (const auto &[key, value] : ConfigValues)
        FLibrary.aspell_config_replace(config, key.constData(), value.constData());
    return config;
}

QString TQNMultiASpellChecker::ConfigValue(const QByteArray &key)
{
    if (!FLibrary.Loaded())
        return {};
    AspellConfig *config = newConfig();
    const QString value = QString::fromUtf8(FLibrary.aspell_config_retrieve(config, key.constData()));
    FLibrary.delete_aspell_config(config);
    return value;
}

void TQNMultiASpellChecker::ListDictionaries()
{
    FSpellers.clear();
    if (!FLibrary.Loaded())
        return;
    AspellConfig *config = newConfig();
    AspellDictInfoList *list = FLibrary.get_aspell_dict_info_list(config);
    AspellDictInfoEnumeration *items = FLibrary.aspell_dict_info_list_elements(list);
    QStringList names;
    // Both the end test and a null entry stop the loop.
    while (!FLibrary.aspell_dict_info_enumeration_at_end(items)) {
        const AspellDictInfo *info = FLibrary.aspell_dict_info_enumeration_next(items);
        if (!info)
            break;
        const QString name = QString::fromUtf8(info->name);
        // The library lists a dictionary once per module and alias; one speller each.
        if (!names.contains(name))
            names << name;
    }
    FLibrary.delete_aspell_dict_info_enumeration(items);
    FLibrary.delete_aspell_config(config);
    // The library loaded but no dictionary was found: the error is reported and no speller exists,
    // yet Init still returns true.
    if (names.isEmpty()) {
        reportError(QStringLiteral("ASpell initialization error."), -1, nullptr);
        return;
    }
    for (const QString &name : names)
        FSpellers.push_back(std::make_unique<TSpeller>(this, name));
}

void TQNMultiASpellChecker::SetOptions(int options)
{
    FOptions = options;
    // Inactive spellers stay without a handle. Active ones are made again with the new
    // ignore-case.
    for (auto &speller : FSpellers)
        speller->Reset();
}

TSpeller *TQNMultiASpellChecker::Speller(const QString &name) const
{
    for (const auto &speller : FSpellers)
        if (speller->Name().compare(name, Qt::CaseInsensitive) == 0)
            return speller.get();
    return nullptr;
}

QStringList TQNMultiASpellChecker::DictionaryNames() const
{
    QStringList names;
    for (const auto &speller : FSpellers)
        names << speller->Name();
    return names;
}

void TQNMultiASpellChecker::SetActiveDictionaries(const QStringList &names)
{
    for (auto &speller : FSpellers) {
        const bool active = names.contains(speller->Name(), Qt::CaseInsensitive);
        // Only changed spellers are rebuilt, plus active ones whose creation failed before, which
        // get another try. Names not installed are ignored.
        if (active != speller->Active() || (active && !speller->HasHandle()))
            speller->SetActive(active);
    }
}

bool TQNMultiASpellChecker::Ready() const
{
    if (!FLibrary.Loaded())
        return false;
    for (const auto &speller : FSpellers)
        if (speller->HasHandle())
            return true;
    return false;
}

bool TQNMultiASpellChecker::IsCorrect(const QString &word)
{
    // Without a speller nothing can be judged, so nothing is reported.
    if (!Ready())
        return true;
    // The digit test runs before any speller is asked, so "abc123" is correct without a library
    // call.
    if ((FOptions & asoIgnoreWordsWithNumbers) && HasDigit(word))
        return true;
    // One accepting speller is enough. A speller whose check fails just passes the word on to the
    // next.
    for (const auto &speller : FSpellers)
        if (speller->HasHandle() && speller->Check(word))
            return true;
    return false;
}

QStringList TQNMultiASpellChecker::Suggest(const QString &word)
{
    for (const auto &speller : FSpellers)
        if (speller->HasHandle()) {
            const QStringList list = speller->Suggest(word);
            if (!list.isEmpty())
                return list;
        }
    return {};
}

// Each handle is asked for suggestions until one gives some, so this can cost one Suggest per
// active dictionary.
TSpeller *TQNMultiASpellChecker::FindSpellerFor(const QString &word)
{
    TSpeller *first = nullptr;
    for (const auto &speller : FSpellers)
        if (speller->HasHandle()) {
            if (!first)
                first = speller.get();
            if (!speller->Suggest(word).isEmpty())
                return speller.get();
        }
    return first;
}

void TQNMultiASpellChecker::ClearSessions()
{
    for (const auto &speller : FSpellers)
        speller->ClearSession();
}

void TQNMultiASpellChecker::SaveWordLists()
{
    for (const auto &speller : FSpellers)
        speller->SaveWordLists();
}

void TQNMultiASpellChecker::reportError(const QString &message, int code, TSpeller *speller)
{
    // With no handler, errors are dropped.
    if (OnError)
        OnError(message, code, speller);
}

} // namespace Korvex
