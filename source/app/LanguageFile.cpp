/*
 * Parses the .lng format into a TLanguageFile. ParseLanguageFile splits the bytes at each '\n' and
 * tracks the section from the headers. It splits each entry at the first unescaped '=' that
 * separatorIndex finds. Each side is trimmed with trimUnescaped before unescape decodes it, so the
 * trimming still sees the backslashes. ReadLanguageFile opens and size-checks the file first; when
 * it cannot go on, it returns the file's base name with an Error and parses nothing.
 */
#include "app/LanguageFile.h"

#include <QFile>
#include <QFileInfo>

namespace Korvex {

namespace {

// Files this large are not translations; refusing them keeps a stray file from
// filling memory at start-up.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Drops unescaped blanks at both ends: a blank after a backslash is kept.
QString trimUnescaped(const QString &text)
{
    int begin = 0;
    int end = int(text.size());
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1])) {
        int backslashes = 0;
        for (int i = end - 2; i >= begin && text[i] == QLatin1Char('\\'); --i)
            ++backslashes;
        if (backslashes % 2 == 1)
            break;
        --end;
    }
    return text.mid(begin, end - begin);
}

QString unescape(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            result += c;
            continue;
        }
        const QChar next = text[++i];
        if (next == QLatin1Char('n'))
            result += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            result += QLatin1Char('\t');
        else
            result += next;
    }
    return result;
}

// Index of the first "=" not preceded by an escaping backslash, or -1.
int separatorIndex(const QString &line)
{
    // The character after a backslash is skipped, so in "a\=b=c" the separator is the '=' at index
    // 4.
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('\\'))
            ++i;
        else if (line[i] == QLatin1Char('='))
            return i;
    }
    return -1;
}

enum class TSection { None, Language, Texts, Unknown };

} // namespace

TLanguageFile ParseLanguageFile(const QByteArray &bytes, const QString &fallbackName, TLanguageParse parse)
{
    TLanguageFile file;
    QByteArrayView data = bytes;
    // A UTF-8 byte-order mark at the start is dropped so it does not stick to the first line.
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    TSection section = TSection::None;
    bool idSeen = false;
    bool languageRead = false;
    qsizetype from = 0;
    // Runs while from <= size so a last line without a break is still read; a text ending in '\n'
    // gives one more, empty, line, which is skipped as blank. For "a\nb" the lines are "a" and
    // "b", numbered 1 and 2 as SkippedLines records them.
    for (int number = 1; from <= data.size(); ++number) {
        qsizetype to = data.indexOf('\n', from);
        if (to < 0)
            to = data.size();
        const QByteArrayView raw = data.sliced(from, to - from);
        from = to + 1;
        if (parse == TLanguageParse::HeaderOnly && section == TSection::Texts) {
            // The texts are not decoded: listing the languages reads every file at start-up.
            if (languageRead)
                break;
            // In this mode only a header can end [Texts], and it is found on the raw bytes, so the
            // other lines are never decoded.
            const QByteArrayView t = raw.trimmed();
            if (!(t.startsWith('[') && t.endsWith(']')))
                continue;
        }
        QString line = QString::fromUtf8(raw);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            // Any header that follows [Language] marks it as read, and HeaderOnly then stops at
            // the next line inside [Texts].
            if (section == TSection::Language)
                languageRead = true;
            if (name.compare(QLatin1String("Language"), Qt::CaseInsensitive) == 0)
                section = TSection::Language;
            else if (name.compare(QLatin1String("Texts"), Qt::CaseInsensitive) == 0)
                section = TSection::Texts;
            else
                section = TSection::Unknown;
            continue;
        }
        if (section == TSection::Unknown)
            continue; // sections of a newer format are not our business
        const int separator = separatorIndex(line);
        if (section == TSection::None || separator < 0) {
            file.SkippedLines << number;
            continue;
        }
        const QString key = unescape(trimUnescaped(line.left(separator)));
        const QString value = unescape(trimUnescaped(line.mid(separator + 1)));
        // A repeated key replaces the earlier translation, as QHash::insert does.
        if (section == TSection::Texts) {
            // An empty translation would blank the caption: the English text stays.
            if (key.isEmpty() || value.isEmpty())
                file.SkippedLines << number;
            else
                file.Texts.insert(key, value);
            continue;
        }
        // An empty Name falls through to the last branch and is recorded as skipped, so the
        // fallback name is used.
        if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 && !value.isEmpty()) {
            file.Name = value;
        } else if (key.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            // Base 0 follows C conventions, so "1049" and "0x419" both read as 1049.
            const int id = value.toInt(&ok, 0);
            // Zero and values above 0xFFFF are refused. Of several ID lines the last valid one
            // wins, and a later invalid one does not undo an earlier valid one.
            if (ok && id > 0 && id <= 0xFFFF) {
                file.Id = id;
                idSeen = true;
            } else {
                file.SkippedLines << number;
            }
        } else if (key.compare(QLatin1String("Locale"), Qt::CaseInsensitive) == 0) {
            file.Locale = value;
        } else {
            file.SkippedLines << number;
        }
    }
    // Only a missing identifier makes the file unusable; a file with an ID and no texts is valid.
    if (!idSeen)
        file.Error = QStringLiteral("The file names no valid language identifier.");
    if (file.Name.isEmpty())
        file.Name = fallbackName;
    return file;
}

TLanguageFile ReadLanguageFile(const QString &path, TLanguageParse parse)
{
    const QString fallback = QFileInfo(path).completeBaseName();
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        TLanguageFile file;
        file.Name = fallback;
        file.Error = source.errorString();
        return file;
    }
    if (source.size() > MaxFileSize) {
        TLanguageFile file;
        file.Name = fallback;
        file.Error = QStringLiteral("The file is too large for a language file.");
        return file;
    }
    return ParseLanguageFile(source.readAll(), fallback, parse);
}

} // namespace Korvex
