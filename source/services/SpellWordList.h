#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Korvex {

// The built-in checker: a word list read from a ".dic" file (one word a line,
// UTF-8 or the legacy single-byte page; a Hunspell count line and "/flags" are
// dropped), the user's own words kept beside it, and the words skipped for the
// session. Suggestions are sound-alike words ranked by how few edits they need.
class TSpellWordList
{
public:
    // Reads the file; the user's words come from UserListPath(file). False, with
    // a message naming the file, when it cannot be read; the list is then empty.
    bool Load(const QString &fileName, int legacyCodepage, QString *error = nullptr);
    void Clear();
    bool Loaded() const { return !FWords.isEmpty(); }
    QString FileName() const { return FFileName; }
    int WordCount() const { return int(FWords.size()); }

    bool IgnoreCase = false;

    // One-letter words pass; a capitalised or upper-case word passes when its
    // lower-case form is listed.
    bool Check(const QString &word) const;
    QStringList Suggest(const QString &word, int maxCount = 10) const;

    // Adds to the user's words and writes them; false with a message on failure.
    bool AddUserWord(const QString &word, QString *error = nullptr);
    void SkipWord(const QString &word);
    void ClearSkipped() { FSkipped.clear(); }

    // The user's words of a dictionary: "<name>.usr" in the dictionary's folder.
    static QString UserListPath(const QString &dictionaryFile);

private:
    void addWord(const QString &word);

    QString FFileName;
    QSet<QString> FWords;
    QSet<QString> FLowerWords;
    QStringList FUserWords;
    QSet<QString> FSkipped;
    QHash<QString, QStringList> FBySound;
};

// Sound-alike key: the first letter and a digit for each further consonant group
// (Latin and Cyrillic letters), vowels dropped, repeats merged, at most 4 long.
QString SoundKey(const QString &word);
int EditDistance(const QString &a, const QString &b);
// Parses the bytes of a word-list file into words (see TSpellWordList).
QStringList ParseWordList(const QByteArray &bytes, int legacyCodepage);

} // namespace Korvex
