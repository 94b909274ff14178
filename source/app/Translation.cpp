/*
 * Keeps one program-wide language state: a translator that answers from a ".lng" file's texts and,
 * when the file names a locale, Qt's own "qtbase" translator, both installed in QCoreApplication.
 * FindLanguages reads only each file's header to build the list. Switch always drops the current
 * translators before reading the chosen file in full, so any failure leaves the built-in texts.
 * Text asks the same state directly and falls back to the English text.
 */
#include "app/Translation.h"

#include "app/LanguageFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSet>
#include <QTranslator>

#include <memory>

namespace Korvex {

namespace {

// Answers by the English text alone: our texts are shared by every context.
class TLngTranslator : public QTranslator {
public:
    explicit TLngTranslator(QHash<QString, QString> texts)
        : FTexts(std::move(texts))
    {
    }
    // Context, disambiguation and count are ignored. A null or unknown source gives an empty
    // string, which Qt takes as "no translation", so the source text is shown.
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return sourceText ? FTexts.value(QString::fromUtf8(sourceText)) : QString();
    }
    bool isEmpty() const override { return FTexts.isEmpty(); }
    QString Text(const QString &english) const { return FTexts.value(english); }

private:
    QHash<QString, QString> FTexts;
};

struct TState {
    int id = BuiltInLanguageId;
    std::unique_ptr<TLngTranslator> texts;
    std::unique_ptr<QTranslator> qt;
};

TState &state()
{
    // Created on first use and shared by every call below.
    static TState s;
    return s;
}

// Each translator is taken out of the application before it is destroyed, so Qt never holds a
// freed pointer.
void removeTranslators()
{
    TState &s = state();
    if (s.qt)
        QCoreApplication::removeTranslator(s.qt.get());
    if (s.texts)
        QCoreApplication::removeTranslator(s.texts.get());
    s.qt.reset();
    s.texts.reset();
    s.id = BuiltInLanguageId;
}

} // namespace

QList<TLanguageInfo> FindLanguages(const QString &folder)
{
    QList<TLanguageInfo> languages{{BuiltInLanguageId, QStringLiteral("English"), QString()}};
    // Seeded with the built-in id, so a file claiming 1033 is skipped; among duplicates the first
    // in name order wins.
    QSet<int> ids{BuiltInLanguageId};
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Readable,
                                                      QDir::Name);
    for (const QString &name : files) {
        const QString path = QDir(folder).filePath(name);
        const TLanguageFile file = ReadLanguageFile(path, TLanguageParse::HeaderOnly);
        if (!file.IsValid() || ids.contains(file.Id))
            continue;
        ids.insert(file.Id);
        languages << TLanguageInfo{file.Id, file.Name, path};
    }
    return languages;
}

bool TTranslation::Switch(const TLanguageInfo &language)
{
    removeTranslators();
    if (language.FileName.isEmpty())
        return true;
    // Removal came first, so a file that fails here leaves the state at the built-in id with no
    // translators.
    TLanguageFile file = ReadLanguageFile(language.FileName);
    if (!file.IsValid())
        return false;
    TState &s = state();
    s.id = language.Id;
    s.texts = std::make_unique<TLngTranslator>(std::move(file.Texts));
    QCoreApplication::installTranslator(s.texts.get());
    // Installed last, so it is asked first: Qt's own texts keep Qt's wording.
    if (!file.Locale.isEmpty()) {
        auto qt = std::make_unique<QTranslator>();
        // The Qt translator is kept only when it loads; otherwise it is destroyed at the block's
        // end, and the file's texts stay installed.
        if (qt->load(QLocale(file.Locale), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt.get());
            s.qt = std::move(qt);
        }
    }
    return true;
}

int TTranslation::CurrentId()
{
    return state().id;
}

QString TTranslation::Text(const QString &english)
{
    const TState &s = state();
    // An empty text, or no language loaded, returns the input without a lookup.
    if (!s.texts || english.isEmpty())
        return english;
    const QString text = s.texts->Text(english);
    // An empty translation counts as missing, so the English text is used.
    return text.isEmpty() ? english : text;
}

} // namespace Korvex
