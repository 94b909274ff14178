/*
 * Implements the built-in checker. ParseWordList decodes the dictionary bytes, and addWord indexes
 * each word three ways: the exact set, the lower-case set and a bucket keyed by SoundKey. Check
 * answers from the sets alone. Suggest scans only the bucket that shares the word's key and ranks
 * its words by EditDistance. Load clears, reads the dictionary and then its ".usr" list.
 * AddUserWord adds the word in memory and rewrites the whole ".usr" file, while FSkipped lasts
 * only for the session.
 */
#include "services/SpellWordList.h"

#include "encodings/Codepage.h"
#include "encodings/Utf8Scan.h"
#include "platform/AtomicFile.h"
#include "platform/ReadableFile.h"
#include "platform/Tr.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Korvex {

namespace {

// Consonant groups of the sound-alike key; 0 for letters that carry no sound class.
char soundClass(QChar c)
{
    // The letter is lower-cased first, so both cases of a letter get the same class.
    switch (c.toLower().unicode()) {
    case u'b': case u'f': case u'p': case u'v':
    case u'б': case u'п': case u'ф': case u'в':
        return '1';
    case u'c': case u'g': case u'j': case u'k': case u'q': case u's': case u'x': case u'z':
    case u'г': case u'к': case u'х': case u'ж': case u'ш': case u'щ': case u'ч': case u'ц': case u'с': case u'з':
        return '2';
    case u'd': case u't': case u'д': case u'т':
        return '3';
    case u'l': case u'л':
        return '4';
    case u'm': case u'n': case u'м': case u'н':
        return '5';
    case u'r': case u'р':
        return '6';
    // Vowels, letters without a group and letters of other scripts carry no class.
    default:
        return 0;
    }
}

QString matchCase(const QString &suggestion, const QString &word)
{
    // An all-caps word of two or more letters gives an all-caps suggestion, so "TEH" yields "THE".
    // A single capital letter falls to the next rule.
    if (word.size() > 1 && word == word.toUpper())
        return suggestion.toUpper();
    // A word with a capital first letter gets its suggestion capitalised, so "Teh" yields "The".
    if (!word.isEmpty() && word.at(0).isUpper() && !suggestion.isEmpty())
        return suggestion.at(0).toUpper() + suggestion.mid(1);
    return suggestion;
}

} // namespace

QString SoundKey(const QString &word)
{
    QString key;
    char last = 0;
    for (QChar c : word) {
        // Non-letters are skipped without resetting last, so a hyphen or digit never splits a
        // group.
        if (!c.isLetter())
            continue;
        const char cls = soundClass(c);
        // The first letter is kept itself, lower-cased; only its class is remembered.
        if (key.isEmpty()) {
            key += c.toLower();
            last = cls;
            continue;
        }
        // A letter without a class adds nothing but resets last, so a group repeated after a vowel
        // counts again. For "Robert": r, then b gives 1, r gives 6, t gives 3, for "r163". For
        // "Pfister", f merges with p, for "p236".
        if (cls && cls != last) {
            key += QLatin1Char(cls);
            if (key.size() == 4)
                break;
        }
        last = cls;
    }
    return key;
}

int EditDistance(const QString &a, const QString &b)
{
    QList<int> prev(b.size() + 1), cur(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        prev[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        cur[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // Characters are compared case-insensitively. A swap counts as two edits, so
            // EditDistance("teh", "the") is 2.
            const int cost = a.at(i - 1).toLower() == b.at(j - 1).toLower() ? 0 : 1;
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
        }
        // After the swap, prev holds row i. If a is empty, prev stays row 0 and the result is
        // b.size().
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

QStringList ParseWordList(const QByteArray &bytes, int legacyCodepage)
{
    // Bytes that are not valid UTF-8 are converted from the legacy page to UTF-8 before decoding.
    const QString text = ScanUtf8(bytes).valid ? QString::fromUtf8(bytes)
                                               : QString::fromUtf8(ConvertText(bytes, legacyCodepage, 65001));
    QStringList words;
    bool first = true;
    // Trimming each line also removes the '\r' of CRLF files.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (first) {
            first = false;
            // Hunspell dictionaries start with the number of words.
            bool number = false;
            (void)line.toInt(&number);
            // Only the first line is tested, and any number there is dropped, even a word list
            // whose first entry is numeric.
            if (number)
                continue;
        }
        // "word/FLAGS" and "word<TAB>morphology": only the word counts.
        qsizetype end = 0;
        // The word ends at the first '/' or whitespace: "cat/S" gives "cat", and "dog" followed by
        // a tab and morphology gives "dog".
        while (end < line.size() && line.at(end) != u'/' && !line.at(end).isSpace())
            ++end;
        // Blank lines and lines starting with '/' give no word.
        if (end > 0)
            words << line.left(end).toString();
    }
    return words;
}

QString TSpellWordList::UserListPath(const QString &dictionaryFile)
{
    const QFileInfo info(dictionaryFile);
    // Everything from the first dot of the file name is replaced: "en_US.dic" gives "en_US.usr",
    // and "en.old.dic" gives "en.usr".
    return info.absolutePath() + u'/' + info.fileName().section(u'.', 0, 0) + QStringLiteral(".usr");
}

void TSpellWordList::Clear()
{
    FFileName.clear();
    FWords.clear();
    FLowerWords.clear();
    FUserWords.clear();
    FSkipped.clear();
    FBySound.clear();
}

void TSpellWordList::addWord(const QString &word)
{
    // Duplicates are ignored, so no sound bucket holds the same word twice.
    if (FWords.contains(word))
        return;
    FWords.insert(word);
    FLowerWords.insert(word.toLower());
    FBySound[SoundKey(word)].append(word);
}

bool TSpellWordList::Load(const QString &fileName, int legacyCodepage, QString *error)
{
    // Clearing first means a failed load leaves the list empty and unloaded.
    Clear();
    const TReadableCheck readable = CheckReadableFile(fileName);
    QFile file(fileName);
    if (!readable || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = readable ? Tr("Cannot read the dictionary \"%1\".").arg(fileName) : readable.error;
        return false;
    }
    for (const QString &word : ParseWordList(file.readAll(), legacyCodepage))
        addWord(word);
    QFile user(UserListPath(fileName));
    // The user list is optional: when it is missing or cannot be read, the dictionary still loads.
    if (user.exists() && CheckReadableFile(user.fileName()) && user.open(QIODevice::ReadOnly))
        for (const QString &word : QString::fromUtf8(user.readAll()).split(u'\n', Qt::SkipEmptyParts))
            if (!word.trimmed().isEmpty()) {
                FUserWords << word.trimmed();
                addWord(word.trimmed());
            }
    // The name is set only on success; AddUserWord refuses to work without it.
    FFileName = fileName;
    return true;
}

bool TSpellWordList::Check(const QString &word) const
{
    // The size test also covers the empty word, which keeps word.at(0) below in range.
    if (word.size() <= 1 || FSkipped.contains(word))
        return true;
    if (FWords.contains(word))
        return true;
    const QString lower = word.toLower();
    // With IgnoreCase set, any case form of a listed word passes.
    if (IgnoreCase)
        return FLowerWords.contains(lower);
    // "Word" and "WORD" are the listed "word"; "word" is not the listed "Word".
    const bool capitalised = word.at(0).isUpper() && word.mid(1) == word.mid(1).toLower();
    if ((capitalised || word == word.toUpper()) && FWords.contains(lower))
        return true;
    // An all-caps word also matches a capitalised entry, so "PARIS" passes when "Paris" is listed.
    if (word == word.toUpper() && FWords.contains(lower.at(0).toUpper() + lower.mid(1)))
        return true;
    return false;
}

QStringList TSpellWordList::Suggest(const QString &word, int maxCount) const
{
    // Only words with the same sound key are candidates, so a misspelt first letter never finds
    // the right word. "teh" and "the" both have the key "t".
    const QStringList candidates = FBySound.value(SoundKey(word));
    QList<QPair<int, QString>> ranked;
    for (const QString &candidate : candidates)
        if (candidate != word)
            ranked.append({EditDistance(word, candidate), candidate});
    // Pairs sort by distance and then alphabetically, which gives a stable order for ties.
    std::sort(ranked.begin(), ranked.end());
    QStringList result;
    for (const auto &[distance, candidate] : ranked) {
        const QString shaped = matchCase(candidate, word);
        // matchCase can make two candidates equal, as "Paris" and "paris" both become "PARIS" for
        // "PARIS", so repeats are dropped.
        if (!result.contains(shaped))
            result << shaped;
        if (result.size() == maxCount)
            break;
    }
    return result;
}

bool TSpellWordList::AddUserWord(const QString &word, QString *error)
{
    if (word.isEmpty() || FFileName.isEmpty())
        return false;
    // Adding a word also takes it off the skipped list.
    FSkipped.remove(word);
    if (!FUserWords.contains(word))
        FUserWords << word;
    addWord(word);
    const QString path = UserListPath(FFileName);
    // The whole user list is rewritten, one word per line; the word stays in memory even if the
    // write fails.
    const WriteResult written = WriteFileAtomic(path, (FUserWords.join(u'\n') + u'\n').toUtf8());
    if (!written && error)
        *error = written.error;
    return bool(written);
}

void TSpellWordList::SkipWord(const QString &word) { FSkipped.insert(word); }

} // namespace Korvex
