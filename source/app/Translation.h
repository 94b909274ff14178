#pragma once

#include <QList>
#include <QString>

namespace Korvex {

// The language whose texts are built into the program.
constexpr int BuiltInLanguageId = 1033;

// One entry of View > Language: the built-in language (no file) or a ".lng" file.
struct TLanguageInfo {
    int Id = 0;
    QString Name;
    QString FileName; // empty for the built-in language
};

// The built-in language first, then every usable "*.lng" of `folder` (not its
// subfolders) in file-name order. A file repeating an identifier already listed
// (the built-in one included) is left out.
QList<TLanguageInfo> FindLanguages(const QString &folder);

// The program-wide translation: installs the language's texts and Qt's own
// translations for its locale as application translators, so tr() follows too.
class TTranslation {
public:
    // Switches to `language`; the built-in language removes every translator.
    // A file that can no longer be read leaves the built-in texts and gives false.
    static bool Switch(const TLanguageInfo &language);
    static int CurrentId();
    // The current language's text for an English source text, or the text itself.
    static QString Text(const QString &english);
};

inline QString Translate(const QString &english)
{
    return TTranslation::Text(english);
}

} // namespace Korvex
