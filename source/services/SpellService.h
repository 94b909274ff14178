#pragma once

#include "services/QNMultiASpellChecker.h"
#include "services/SpellCheckLoop.h"
#include "services/SpellWordList.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Korvex {

enum class TSpellEngine { seStd, seWord, seAspell };

// What the checker is told by the settings.
struct TSpellSettings {
    TSpellEngine Engine = TSpellEngine::seStd;
    QString StdDictionary;
    QStringList AspellDictionaries;
    bool IgnoreNum = false;
    bool IgnoreCase = false;
    // The page of word lists that are not UTF-8.
    int LegacyCodepage = 1252;
};

// The spell checker the documents ask: the engine the settings choose, answers
// cached per word (the cache empties whenever an answer may change), and "not
// ready" when the engine cannot judge, in which case every word passes. Word is
// not available on this system: choosing it is the not-ready case.
class TSpellService : public QObject
{
    Q_OBJECT

public:
    explicit TSpellService(QByteArray aspellSoname = QByteArrayLiteral("libaspell.so.15"),
                           QObject *parent = nullptr);

    // Asks the user about an unknown word during a full check (the spelling
    // dialog; tests answer themselves). Without one a check stops at the first word.
    TSpellAsk Asker;

    TQNMultiASpellChecker &Aspell() { return FAspell; }
    TSpellWordList &WordList() { return FWordList; }
    const TSpellSettings &Settings() const { return FSettings; }

    // Takes new settings; the engine is prepared on the next Prepare.
    void Configure(const TSpellSettings &settings);
    // Loads the chosen engine when it is not loaded; true when it can check.
    bool Prepare();
    // Unloads Aspell (and its spellers) and forgets the word list.
    void Release();
    bool Ready() const;
    // Why the engine cannot check (for the user), empty when ready.
    QString NotReadyReason() const;

    bool IsWordCorrect(const QString &word);
    QStringList Suggest(const QString &word);
    void AddToDictionary(const QString &word);
    void SkipAll(const QString &word);
    // Forgets the skipped words (the document changed after a full check).
    void ClearSessions();
    void SaveWordLists();
    void ClearCache();

    // Words known per lookup made (for the benchmark and tests).
    int CacheSize() const { return int(FCache.size()); }

signals:
    // Answers may have changed: underlining is redrawn.
    void Changed();
    // A failure the user is told about (notification balloon).
    void Error(const QString &message);

private:
    void aspellError(const QString &message, int code);

    TSpellSettings FSettings;
    TQNMultiASpellChecker FAspell;
    TSpellWordList FWordList;
    QString FWordListError;
    bool FAspellTried = false;
    QHash<QString, bool> FCache;
};

// The service of the running program (owned by the command module).
inline TSpellService *SpellService = nullptr;

} // namespace Korvex
