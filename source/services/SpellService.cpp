/*
 * Puts two engines, a TSpellWordList and a TQNMultiASpellChecker, behind one interface chosen by
 * FSettings.Engine, with a cache of answers per word. Configure only stores settings and resets
 * state; the actual loading happens later in Prepare. A failed load is tried only once until the
 * next Configure or Release, tracked by FWordListError and FAspellTried. Every query checks Ready
 * first, and an engine that is not ready accepts all words and offers no suggestions. Each change
 * that can alter answers goes through ClearCache, which also emits Changed.
 */
#include "services/SpellService.h"

#include "platform/Tr.h"

namespace Korvex {

namespace {
// Enough for every distinct word of a long document; past it the cache restarts.
constexpr qsizetype MaxCachedWords = 100000;
} // namespace

TSpellService::TSpellService(QByteArray aspellSoname, QObject *parent)
    : QObject(parent), FAspell(std::move(aspellSoname))
{
    // Errors from Aspell are routed to the Error signal; the speller argument is not used.
    FAspell.OnError = [this](const QString &message, int code, TSpeller *) { aspellError(message, code); };
}

void TSpellService::aspellError(const QString &message, int code)
{
    // Code -1 is shown as the general initialization message; any other code passes the engine's
    // own message through.
    if (code == -1)
        emit Error(Tr("ASpell initialization error. Check ASpell configuration."));
    else
        emit Error(message);
}

void TSpellService::Configure(const TSpellSettings &settings)
{
    // Only these two fields drop the loaded list. Toggling IgnoreCase, for example, keeps the list
    // and only updates FWordList.IgnoreCase below.
    const bool dictionaryChanged = settings.StdDictionary != FSettings.StdDictionary
        || settings.LegacyCodepage != FSettings.LegacyCodepage;
    FSettings = settings;
    if (dictionaryChanged)
        FWordList.Clear();
    // Clearing the recorded error lets the next Prepare try the dictionary again.
    FWordListError.clear();
    FWordList.IgnoreCase = settings.IgnoreCase;
    if (FAspell.AssignedASpell()) {
        // Multiplying a flag by a bool gives either the flag or 0. With IgnoreNum on and
        // IgnoreCase off, options is just asoIgnoreWordsWithNumbers.
        int options = TQNMultiASpellChecker::asoIgnoreWordsWithNumbers * settings.IgnoreNum
            | TQNMultiASpellChecker::asoIgnoreCase * settings.IgnoreCase;
        if (options != FAspell.Options())
            FAspell.SetOptions(options);
        FAspell.SetActiveDictionaries(settings.AspellDictionaries);
    }
    // This allows another Aspell initialization attempt, even if an earlier one failed.
    FAspellTried = false;
    ClearCache();
}

bool TSpellService::Prepare()
{
    switch (FSettings.Engine) {
    case TSpellEngine::seStd:
        // The recorded error stops a failed file from being read again, and reported again, on
        // every Prepare. A file that parses to no words leaves Loaded() false with no error, so it
        // is read again on each call.
        if (!FWordList.Loaded() && !FSettings.StdDictionary.isEmpty() && FWordListError.isEmpty()) {
            QString error;
            if (!FWordList.Load(FSettings.StdDictionary, FSettings.LegacyCodepage, &error)) {
                FWordListError = error;
                emit Error(error);
            }
            ClearCache();
        }
        break;
    case TSpellEngine::seWord:
        break;
    case TSpellEngine::seAspell:
        // FAspellTried is set before Init, so a failing Init is not retried until Configure or
        // Release.
        if (!FAspell.AssignedASpell() && !FAspellTried) {
            FAspellTried = true;
            if (!FAspell.Init()) {
                emit Error(Tr("ASpell initialization error. Check ASpell configuration."));
                // Leaving here makes Ready() report false for this call.
                break;
            }
            FAspell.SetOptions(TQNMultiASpellChecker::asoIgnoreWordsWithNumbers * FSettings.IgnoreNum
                               | TQNMultiASpellChecker::asoIgnoreCase * FSettings.IgnoreCase);
            FAspell.SetActiveDictionaries(FSettings.AspellDictionaries);
            ClearCache();
        }
        break;
    }
    return Ready();
}

void TSpellService::Release()
{
    if (FAspell.AssignedASpell())
        FAspell.SaveWordLists();
    // Release is called even when Aspell was never assigned.
    FAspell.Release();
    FAspellTried = false;
    FWordList.Clear();
    FWordListError.clear();
    ClearCache();
}

bool TSpellService::Ready() const
{
    switch (FSettings.Engine) {
    case TSpellEngine::seStd:
        return FWordList.Loaded();
    case TSpellEngine::seWord:
        // The Word engine never becomes ready on this system.
        return false;
    case TSpellEngine::seAspell:
        return FAspell.Ready();
    }
    // Reached only for an Engine value outside the enum.
    return false;
}

QString TSpellService::NotReadyReason() const
{
    if (Ready())
        return {};
    switch (FSettings.Engine) {
    case TSpellEngine::seStd:
        if (FSettings.StdDictionary.isEmpty())
            return Tr("No dictionary is chosen for spell checking.");
        return FWordListError.isEmpty() ? Tr("Cannot read the dictionary \"%1\".").arg(FSettings.StdDictionary)
                                        : FWordListError;
    case TSpellEngine::seWord:
        return Tr("Microsoft Word is not installed.");
    case TSpellEngine::seAspell:
        // No speller at all means initialization failed; with spellers present, the engine is not
        // ready only because no dictionary is active.
        if (!FAspell.AssignedASpell() || FAspell.Spellers().empty())
            return Tr("ASpell initialization error. Check ASpell configuration.");
        return Tr("No ASpell dictionary is active.");
    }
    return {};
}

bool TSpellService::IsWordCorrect(const QString &word)
{
    // A service that is not ready treats every word as correct, so nothing gets underlined.
    if (!Ready())
        return true;
    // Tested before the cache, so words with digits are never cached.
    if (FSettings.IgnoreNum && HasDigit(word))
        return true;
    const auto cached = FCache.constFind(word);
    if (cached != FCache.constEnd())
        return *cached;
    // Any engine other than seStd goes to Aspell; seWord never gets here because it is never
    // ready.
    const bool correct = FSettings.Engine == TSpellEngine::seStd ? FWordList.Check(word) : FAspell.IsCorrect(word);
    // At the limit the whole cache is dropped, not single entries.
    if (FCache.size() >= MaxCachedWords)
        FCache.clear();
    FCache.insert(word, correct);
    return correct;
}

QStringList TSpellService::Suggest(const QString &word)
{
    if (!Ready())
        return {};
    return FSettings.Engine == TSpellEngine::seStd ? FWordList.Suggest(word) : FAspell.Suggest(word);
}

void TSpellService::AddToDictionary(const QString &word)
{
    if (!Ready() || word.isEmpty())
        return;
    if (FSettings.Engine == TSpellEngine::seStd) {
        QString error;
        // A failure is reported only when it comes with a message. AddUserWord returns false
        // silently for an empty word or when no file is loaded.
        if (!FWordList.AddUserWord(word, &error) && !error.isEmpty())
            emit Error(error);
    } else if (TSpeller *speller = FAspell.FindSpellerFor(word)) {
        speller->AddToPersonal(word);
        speller->SaveWordLists();
    }
    ClearCache();
}

void TSpellService::SkipAll(const QString &word)
{
    if (!Ready() || word.isEmpty())
        return;
    if (FSettings.Engine == TSpellEngine::seStd)
        FWordList.SkipWord(word);
    else if (TSpeller *speller = FAspell.FindSpellerFor(word))
        speller->AddToSession(word);
    ClearCache();
}

void TSpellService::ClearSessions()
{
    // Skipped words of the built-in list are cleared whichever engine is active.
    FWordList.ClearSkipped();
    if (FAspell.AssignedASpell())
        FAspell.ClearSessions();
    ClearCache();
}

void TSpellService::SaveWordLists()
{
    if (FAspell.AssignedASpell())
        FAspell.SaveWordLists();
}

void TSpellService::ClearCache()
{
    FCache.clear();
    // Changed is emitted even when the cache was already empty.
    emit Changed();
}

} // namespace Korvex
