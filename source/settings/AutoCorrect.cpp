/*
 * Holds autocorrect entries as "key=value" lines and matches a typed word against them in order,
 * optionally ignoring case and carrying the word's capitals over to the replacement; the list is
 * read from and written to a UTF-8 file, one entry per line.
 */
#include "settings/AutoCorrect.h"

#include "platform/Folders.h"
#include "platform/ReadableFile.h"

#include <QFile>
#include <QRegularExpression>

namespace Korvex {

// A new list holds this one entry until Load or SetEntries replaces it.
TAutoCorrect::TAutoCorrect() : FEntries{QStringLiteral("internat=internet")} {}

void TAutoCorrect::SplitEntry(const QString &entry, QString &key, QString &value)
{
    // Only the first "=" splits: "teh=the=x" gives key "teh" and value "the=x"; "teh" alone gives
    // an empty value.
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    key = equals < 0 ? entry : entry.left(equals);
    value = equals < 0 ? QString() : entry.mid(equals + 1);
}

namespace {

bool isCapitalised(const QString &word)
{
    // "Teh" and "T" count as capitalised, "TEh" does not.
    return !word.isEmpty() && word.at(0).isUpper() && word.mid(1) == word.mid(1).toLower();
}

bool isAllUpper(const QString &word)
{
    // At least one capital and no small letter is needed; digits and punctuation are ignored, so
    // "A1" passes and "12" does not.
    bool letters = false;
    for (const QChar c : word) {
        if (c.isLower())
            return false;
        letters = letters || c.isUpper();
    }
    return letters;
}

} // namespace

QString TAutoCorrect::Correct(const QString &word) const
{
    if (!FEnabled || word.isEmpty())
        return {};
    const Qt::CaseSensitivity cs = FIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const QString &entry : FEntries) {
        QString key, value;
        SplitEntry(entry, key, value);
        // An empty key is skipped, so a blank line or "=x" never matches.
        if (key.isEmpty() || key.compare(word, cs) != 0)
            continue;
        // Key and word differ only when matched with case ignored, so keeping the case has an
        // effect only with IgnoreCase on.
        if (FMaintainCase && key != word) {
            // "TEH" -> "THE" and "Teh" -> "The"; a single capital is only a capital.
            if (word.size() > 1 && isAllUpper(word))
                return value.toUpper();
            if (isCapitalised(word) && !value.isEmpty())
                return value.at(0).toUpper() + value.mid(1);
        }
        return value;
    }
    return {};
}

bool TAutoCorrect::ReadFile(const QString &fileName, QStringList &entries)
{
    if (!QFile::exists(fileName) || !CheckReadableFile(fileName).ok)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // CRLF, LF and CR each end a line, so files with mixed line ends split the same way.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // The last line break ends a line rather than starting an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    entries = lines;
    return true;
}

WriteResult TAutoCorrect::WriteFile(const QString &fileName, const QStringList &entries)
{
    QString text;
    for (const QString &entry : entries)
        text += entry + QLatin1Char('\n');
    return WriteFileAtomic(fileName, text.toUtf8());
}

bool TAutoCorrect::Load(const QString &fileName)
{
    QStringList entries;
    if (!ReadFile(fileName, entries))
        return false;
    FEntries = entries;
    return true;
}

QString TAutoCorrect::DefaultFileName()
{
    return Folders::DataFolder() + QStringLiteral("autocorrect.cfg");
}

} // namespace Korvex
