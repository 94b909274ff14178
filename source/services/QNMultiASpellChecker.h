#pragma once

#include "services/AspellLibrary.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Korvex {

class TQNMultiASpellChecker;

// One Aspell dictionary; while active it holds the library's speller. Words go
// in and come out as UTF-8 (the spellers are made with encoding=utf-8).
class TSpeller
{
public:
    TSpeller(TQNMultiASpellChecker *owner, const QString &name) : FOwner(owner), FName(name) {}
    ~TSpeller();
    TSpeller(const TSpeller &) = delete;
    TSpeller &operator=(const TSpeller &) = delete;

    QString Name() const { return FName; }
    bool Active() const { return FActive; }
    // Setting it makes or frees the library's speller.
    void SetActive(bool active);
    // An active speller whose creation failed has no handle and checks nothing.
    bool HasHandle() const { return FSpeller != nullptr; }

    void Reset();
    bool Check(const QString &word);
    QStringList Suggest(const QString &word);
    void AddToPersonal(const QString &word);
    void AddToSession(const QString &word);
    void ClearSession();
    void SaveWordLists();

private:
    void create();
    void release();
    // Reports the speller's error after a call; true when there was none.
    bool checkError();

    TQNMultiASpellChecker *FOwner;
    QString FName;
    bool FActive = false;
    AspellSpeller *FSpeller = nullptr;
};

// The Aspell checker: every installed dictionary as a speller, any number of them
// active at once; a word is correct when one active speller accepts it.
class TQNMultiASpellChecker
{
public:
    enum TOption { asoAutoSpellCheck = 1, asoIgnoreWordsWithNumbers = 2, asoIgnoreCase = 4 };
    // Errors: code -1 the library or its dictionary list could not be read, -2 a
    // speller could not be made; speller is null for -1.
    using TErrorHandler = std::function<void(const QString &message, int code, TSpeller *speller)>;

    explicit TQNMultiASpellChecker(QByteArray soname = QByteArrayLiteral("libaspell.so.15"));
    ~TQNMultiASpellChecker();

    TErrorHandler OnError;
    // Extra configuration for every speller and listing, e.g. "dict-dir" and
    // "home-dir" (where personal word lists live).
    QList<QPair<QByteArray, QByteArray>> ConfigValues;

    // Loads the library and lists the dictionaries; false when it cannot be loaded.
    bool Init();
    void Release();
    bool AssignedASpell() const { return FLibrary.Loaded(); }
    QString LoadError() const { return FLibrary.Error(); }
    void ListDictionaries();
    // A configuration value as the library reports it (with ConfigValues applied).
    QString ConfigValue(const QByteArray &key);

    int Options() const { return FOptions; }
    void SetOptions(int options);

    const std::vector<std::unique_ptr<TSpeller>> &Spellers() const { return FSpellers; }
    TSpeller *Speller(const QString &name) const;
    QStringList DictionaryNames() const;
    // Activates exactly the named dictionaries (names compared without case).
    void SetActiveDictionaries(const QStringList &names);
    // At least one active speller could be made: without one nothing is checked.
    bool Ready() const;

    bool IsCorrect(const QString &word);
    // Suggestions of the first active speller that has any.
    QStringList Suggest(const QString &word);
    // The first active speller with suggestions for the word, else the first
    // active one; null when none is ready.
    TSpeller *FindSpellerFor(const QString &word);
    void ClearSessions();
    void SaveWordLists();

private:
    friend class TSpeller;
    AspellConfig *newConfig();
    void reportError(const QString &message, int code, TSpeller *speller);

    TAspellLibrary FLibrary;
    int FOptions = asoIgnoreWordsWithNumbers | asoIgnoreCase;
    std::vector<std::unique_ptr<TSpeller>> FSpellers;
};

// True when the word holds one of the digits 0..9.
bool HasDigit(const QString &word);

} // namespace Korvex
