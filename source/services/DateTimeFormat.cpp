/*
 * Formats a date and time by a pattern of case-insensitive letter codes, such as d, m, y, h, n, s,
 * z, t and am/pm, with quoted literal text. FormatDateTime walks the pattern one run of letters at
 * a time. The helpers answer questions about the whole pattern, such as whether a day number
 * occurs or whether a later am/pm code makes hours twelve-hour. Others answer questions about the
 * locale: its separators, its long time format without the zone, and its era names through ICU.
 * The QLocale passed in supplies every name and separator.
 */
#include "services/DateTimeFormat.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

namespace Korvex {

namespace {

bool isQuote(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }

// Pads with zeros to at least the given number of digits and never cuts: number(7, 2) is "07", and
// number(123, 1) is "123".
QString number(int value, int digits) { return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0')); }

// The locale's long time format without its time-zone part: the zone name is
// not part of a time of day written into text.
QString longTimeFormat(const QLocale &locale)
{
    const QString qtFormat = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    // For example, "HH:mm:ss t" becomes "HH:mm:ss " and is then trimmed, while a t inside single
    // quotes is kept.
    for (QChar c : qtFormat) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    return result.trimmed();
}

// The first character of a Qt date or time format that separates its fields.
QChar separatorOf(const QString &qtFormat, QChar fallback)
{
    bool quoted = false;
    for (QChar c : qtFormat) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        // For example, "dd.MM.yyyy" gives "."; a format with only letters and spaces gives the
        // fallback.
        if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

// Era name of the locale's calendar; Qt does not carry era names, ICU does.
QString eraName(const QLocale &locale, bool beforeChrist)
{
    UErrorCode status = U_ZERO_ERROR;
    // locale.name() gives a form such as de_DE, which ICU reads as a locale id; index 0 of the era
    // list is the era before Christ, and index 1 the one after.
    const icu::DateFormatSymbols symbols(icu::Locale(locale.name().toLatin1().constData()), status);
    if (U_FAILURE(status))
        return {};
    int32_t count = 0;
    const icu::UnicodeString *eras = symbols.getEras(count);
    const int index = beforeChrist ? 0 : 1;
    if (!eras || index >= count)
        return {};
    const icu::UnicodeString &era = eras[index];
    return QString(reinterpret_cast<const QChar *>(era.getBuffer()), era.length());
}

// True when the format holds an am/pm code after `from` (outside quotes): hours then count 1..12.
bool twelveHourAfter(const QString &format, qsizetype from)
{
    // Only codes after the hour count, so in "h:nn am/pm" the hour is twelve-hour and in "am/pm h"
    // it is not. An unclosed quote ends the search with false.
    for (qsizetype i = from; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (isQuote(c)) {
            const qsizetype end = format.indexOf(c, i + 1);
            if (end < 0)
                return false;
            i = end;
            continue;
        }
        const QStringView rest = QStringView(format).mid(i);
        if (rest.startsWith(u"am/pm", Qt::CaseInsensitive) || rest.startsWith(u"a/p", Qt::CaseInsensitive)
            || rest.startsWith(u"ampm", Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A month name in running text after a day number takes its format (genitive)
// form in languages that have one; a month standing alone takes the nominative.
bool hasDayNumber(const QString &format)
{
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (isQuote(c)) {
            const qsizetype end = format.indexOf(c, i + 1);
            if (end < 0)
                return false;
            i = end + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toUpper() == c.toUpper())
            ++run;
        // Only a run of one or two d counts, because longer runs spell weekdays or whole dates.
        // For example, "d mmmm" uses the genitive month and "mmmm yyyy" the standalone one.
        if (c.toUpper() == QLatin1Char('D') && run <= 2)
            return true;
        i += run;
    }
    return false;
}

} // namespace

QString FormatDateTime(const QString &format, const QDateTime &when, const QLocale &locale)
{
    // An empty format falls back to c, the short date plus any time.
    const QString fmt = format.isEmpty() ? QStringLiteral("c") : format;
    const QDate date = when.date();
    const QTime time = when.time();
    const bool dayContext = hasDayNumber(fmt);

    QString out;
    QChar lastCode; // the last letter seen, upper case: "m" right after "h" is minutes
    for (qsizetype i = 0; i < fmt.size();) {
        const QChar c = fmt.at(i);
        if (isQuote(c)) {
            qsizetype end = fmt.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the format as literal text; for example, "'at'
            // hh" writes at followed by the hour.
            if (end < 0)
                end = fmt.size();
            out += QStringView(fmt).mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        QChar code = c.toUpper();
        const bool letter = code.unicode() >= 'A' && code.unicode() <= 'Z';
        qsizetype run = 1;
        if (letter) {
            while (i + run < fmt.size() && fmt.at(i + run).toUpper() == code)
                ++run;
            // For example, in "hh:mm" the colon is no letter and leaves lastCode at H, so mm is
            // read as minutes, while in "mm/dd" it stays the month.
            if (code == QLatin1Char('M') && lastCode == QLatin1Char('H'))
                code = QLatin1Char('N');
            lastCode = code;
        }
        const QStringView rest = QStringView(fmt).mid(i);

        switch (code.unicode()) {
        case 'C':
            out += locale.toString(date, QLocale::ShortFormat);
            // The time is written only when it is not exactly midnight, so a date-only value shows
            // just the date.
            if (time != QTime(0, 0))
                out += QLatin1Char(' ') + locale.toString(time, longTimeFormat(locale));
            break;
        case 'D':
            // For runs of d, one or two give the day number, three and four the short and long
            // weekday, five the short date, and six or more the long date.
            if (run <= 2)
                out += number(date.day(), int(run));
            else if (run == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (run == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (run == 5)
                out += locale.toString(date, QLocale::ShortFormat);
            else
                out += locale.toString(date, QLocale::LongFormat);
            break;
        case 'M':
            if (run <= 2)
                out += number(date.month(), int(run));
            else {
                const auto type = run == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
                out += dayContext ? locale.monthName(date.month(), type) : locale.standaloneMonthName(date.month(), type);
            }
            break;
        case 'Y':
            // One or two y give the last two digits, and any longer run gives at least four
            // digits.
            out += run <= 2 ? number(std::abs(date.year()) % 100, 2) : number(std::abs(date.year()), 4);
            break;
        case 'E':
            // Qt's proleptic calendar has no year 0: year -1 is 1 before Christ.
            out += number(std::abs(date.year()), run == 1 ? 1 : 2);
            break;
        case 'G':
            out += eraName(locale, date.year() < 0);
            break;
        case 'H': {
            int hour = time.hour();
            // For example, 0 becomes 12 and 13 becomes 1 when an am/pm code follows; otherwise the
            // 24-hour value is kept.
            if (twelveHourAfter(fmt, i + run)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += number(hour, run == 1 ? 1 : 2);
            break;
        }
        case 'N':
            out += number(time.minute(), run == 1 ? 1 : 2);
            break;
        case 'S':
            out += number(time.second(), run == 1 ? 1 : 2);
            break;
        case 'Z':
            // Milliseconds are padded to the run length, capped at three, so z gives 5 for 5 ms
            // and zzz gives 005.
            out += number(time.msec(), int(std::min<qsizetype>(run, 3)));
            break;
        case 'T':
            out += run == 1 ? locale.toString(time, QLocale::ShortFormat) : locale.toString(time, longTimeFormat(locale));
            break;
        case 'A': {
            // The am/pm codes are written out in the format's own letter case.
            const bool pm = time.hour() >= 12;
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
                // The letters of the format itself are copied, so "AM/PM" gives PM in the
                // afternoon and "am/pm" gives am in the morning.
                out += pm ? rest.mid(3, 2) : rest.mid(0, 2);
                i += 5;
            } else if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
                out += pm ? rest.mid(2, 1) : rest.mid(0, 1);
                i += 3;
            } else if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
                out += pm ? locale.pmText() : locale.amText();
                i += 4;
            } else if (run >= 4) {
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
                i += 4;
            } else if (run == 3) {
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
                i += 3;
            } else {
                out += c;
                i += 1;
            }
            // This case moves i itself and skips the shared i += run below, because the length it
            // consumes depends on which code matched, not on the run of a.
            continue;
        }
        case '/':
            out += separatorOf(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
            break;
        case ':':
            out += separatorOf(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
            break;
        default:
            // Letters with no meaning are copied as their whole run, and other characters one at a
            // time, since run stays 1 for them.
            out += QStringView(fmt).mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

} // namespace Korvex
