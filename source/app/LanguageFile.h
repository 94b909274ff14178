#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace Korvex {

// A translation read from a ".lng" file: UTF-8 text, ";" or "#" starts a comment line.
//
//   [Language]
//   Name = Русский        the caption in View > Language
//   ID = 1049             Windows language identifier (decimal or 0x...)
//   Locale = ru           optional: picks Qt's own translations (qtbase_ru.qm)
//   [Texts]
//   &Open... = &Открыть...
//
// Around the first unescaped "=" spaces are trimmed. A backslash escapes the next
// character: "\=" "\\" "\;" "\#" "\ " stand for themselves, "\n" and "\t" for a line
// break and a tab. Lines that fit none of this are skipped and their numbers kept.
struct TLanguageFile {
    QString Name;
    int Id = 0;
    QString Locale;
    QHash<QString, QString> Texts; // English source text -> translation
    QList<int> SkippedLines;       // 1-based numbers of lines that were not understood
    QString Error;                 // why the file is unusable, empty when it is usable

    // Usable as a language: a valid identifier was read.
    bool IsValid() const { return Error.isEmpty(); }
};

// HeaderOnly reads the [Language] section and leaves Texts empty (and the
// lines of [Texts] unchecked): enough to list a language.
enum class TLanguageParse { Full, HeaderOnly };

TLanguageFile ParseLanguageFile(const QByteArray &bytes, const QString &fallbackName,
                                TLanguageParse parse = TLanguageParse::Full);
// Reads and parses the file; a file that cannot be read gives an invalid result.
TLanguageFile ReadLanguageFile(const QString &path, TLanguageParse parse = TLanguageParse::Full);

} // namespace Korvex
