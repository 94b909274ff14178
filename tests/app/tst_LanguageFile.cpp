/*
 * Tests language files: ParseLanguageFile on data-driven bytes, both in full and header-only, and
 * the reading of the shipped Russian file. It also covers FindLanguages over a temporary folder of
 * good, duplicate, damaged and misplaced files, and TTranslation::Switch between a language file
 * and the built-in texts. FDir is one temporary folder shared by the cases for the test object's
 * lifetime. Parse results are compared through textLines, which turns the text map into sorted
 * "source|translation" lines.
 */
#include "app/LanguageFile.h"
#include "app/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;

namespace {

// Texts as "source|translation" lines, sorted, for readable comparisons.
QStringList textLines(const TLanguageFile &file)
{
    QStringList lines;
    // Texts is a key-to-value map; sorting the lines makes the comparison independent of its
    // order.
    for (auto it = file.Texts.cbegin(); it != file.Texts.cend(); ++it)
        lines << it.key() + QLatin1Char('|') + it.value();
    lines.sort();
    return lines;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class tst_LanguageFile : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // An id of 0 marks a file that cannot be used; the parse case then compares no id.
        QTest::addColumn<int>("id"); // 0: unusable file
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("texts");
        // Skipped holds 1-based line numbers, counted over the whole file.
        QTest::addColumn<QList<int>>("skipped");

        // Covers a byte-order mark, CR LF endings, comment lines starting with ";" or "#", and
        // spaces trimmed around both the source and the translation.
        QTest::newRow("complete, BOM and CRLF")
            << QByteArray("\xEF\xBB\xBF; comment\r\n[Language]\r\nName = Русский\r\nID = 1049\r\nLocale = ru\r\n"
                          "\r\n[Texts]\r\n&File = &Файл\r\n# another comment\r\n  &Open...   =   &Открыть...  \r\n")
            << 1049 << "Русский" << "ru" << QStringList{"&File|&Файл", "&Open...|&Открыть..."} << QList<int>{};
        QTest::newRow("escapes and first equals sign")
            << QByteArray("[language]\nid=0x419\n[TEXTS]\na\\=b = c\\\\d\\n\n\\ lead = x\\ \n\\#hash = y\n"
                          "&Date\\\\time = &Дата\nx = y = z\n")
            << 1049 << "fallback" << ""
            << QStringList{" lead|x ", "#hash|y", "&Date\\time|&Дата", "a=b|c\\d\n", "x|y = z"} << QList<int>{};
        QTest::newRow("bad lines are skipped, the rest loads")
            << QByteArray("orphan = before any section\n[Language]\nName = Deutsch\nID = 1031\nColour = blue\n"
                          "[Texts]\nno separator here\n = no source\nno translation = \n&File = &Datei\n"
                          "[Future]\nwhatever\n")
            << 1031 << "Deutsch" << "" << QStringList{"&File|&Datei"} << QList<int>{1, 5, 7, 8, 9};
        // Sections may come in any order.
        QTest::newRow("texts before the language section")
            << QByteArray("[Texts]\n&File = &Fichier\n[Language]\nID = 1036\nName = Français\n")
            << 1036 << "Français" << "" << QStringList{"&File|&Fichier"} << QList<int>{};
        // Without an ID the file is unusable, yet its name and texts are still parsed.
        QTest::newRow("identifier missing")
            << QByteArray("[Language]\nName = Nowhere\n[Texts]\nA = B\n") << 0 << "Nowhere" << ""
            << QStringList{"A|B"} << QList<int>{};
        // Each ID line is rejected and listed: 70000 is out of range, 0 is not accepted, and "ru"
        // is not a number.
        QTest::newRow("identifier out of range")
            << QByteArray("[Language]\nID = 70000\nID = 0\nID = ru\n") << 0 << "fallback" << "" << QStringList{}
            << QList<int>{2, 3, 4};
        QTest::newRow("binary garbage")
            << QByteArray("\x00\xFF\xFE[\x80\x81=\n\x00\x00=\x00\n]]]\n", 17) << 0 << "fallback" << ""
            << QStringList{} << QList<int>{1, 2, 3};
        // Empty input is unusable, takes the fallback name and skips nothing.
        QTest::newRow("empty") << QByteArray() << 0 << "fallback" << "" << QStringList{} << QList<int>{};
    }

    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, id);
        const TLanguageFile file = ParseLanguageFile(bytes, QStringLiteral("fallback"));
        QCOMPARE(file.IsValid(), id != 0);
        if (id)
            QCOMPARE(file.Id, id);
        QTEST(file.Name, "name");
        QTEST(file.Locale, "locale");
        QTEST(textLines(file), "texts");
        QTEST(file.SkippedLines, "skipped");

        // Listing the languages reads the header alone: the same language, no texts.
        const TLanguageFile header = ParseLanguageFile(bytes, QStringLiteral("fallback"), TLanguageParse::HeaderOnly);
        QCOMPARE(header.IsValid(), file.IsValid());
        QCOMPARE(header.Id, file.Id);
        QCOMPARE(header.Name, file.Name);
        QCOMPARE(header.Locale, file.Locale);
        QVERIFY(header.Texts.isEmpty());
    }

    void shippedRussianFileIsClean()
    {
        const TLanguageFile file = ReadLanguageFile(KORVEX_LANGUAGE_DIR "/Russian.lng");
        QVERIFY2(file.IsValid(), qPrintable(file.Error));
        QCOMPARE(file.Id, 1049);
        QCOMPARE(file.Name, QStringLiteral("Русский"));
        QCOMPARE(file.Locale, QStringLiteral("ru"));
        QCOMPARE(file.SkippedLines, QList<int>{});
        // The key holds a single backslash, which the file writes escaped.
        QCOMPARE(file.Texts.value("&Date\\time"), QStringLiteral("&Дата и время"));
    }

    // Only usable files of the folder itself are offered, one per identifier,
    // after the built-in language.
    void findLanguages()
    {
        const QString folder = FDir.filePath("Language");
        QVERIFY(QDir().mkpath(folder + "/Nested"));
        const QByteArray russian = "[Language]\nName = Русский\nID = 1049\n[Texts]\n&File = &Файл\n";
        writeFile(folder + "/Russian.lng", russian);
        writeFile(folder + "/Russian copy.lng", russian);
        writeFile(folder + "/English.lng", "[Language]\nName = British\nID = 1033\n");
        writeFile(folder + "/Damaged.lng", QByteArray("\x00\x01\x02garbage", 10));
        writeFile(folder + "/Readme.txt", "[Language]\nName = Text\nID = 1031\n");
        writeFile(folder + "/Nested/German.lng", "[Language]\nName = Deutsch\nID = 1031\n");

        // Files in Nested, files that are not .lng, and the damaged file are left out, as is
        // English.lng; the built-in language comes first.
        const QList<TLanguageInfo> languages = FindLanguages(folder);
        QCOMPARE(languages.size(), 2);
        QCOMPARE(languages[0].Id, BuiltInLanguageId);
        QCOMPARE(languages[0].Name, QStringLiteral("English"));
        QVERIFY(languages[0].FileName.isEmpty());
        QCOMPARE(languages[1].Id, 1049);
        QCOMPARE(languages[1].Name, QStringLiteral("Русский"));
        // Of the two files with id 1049, "Russian copy.lng" is the one kept.
        QCOMPARE(QFileInfo(languages[1].FileName).fileName(), QStringLiteral("Russian copy.lng"));
        // A missing folder still yields the built-in language.
        QCOMPARE(FindLanguages(FDir.filePath("missing")).size(), 1);
    }

    // Our texts answer tr() in any context; Qt's own texts come from Qt's translations.
    void switchTranslation()
    {
        const QString path = FDir.filePath("ru.lng");
        writeFile(path, "[Language]\nName = Русский\nID = 1049\nLocale = ru\n[Texts]\nCancel = Не надо\n"
                        "&File = &Файл\n");
        // Switch takes the id, the name and the file path of the language to load.
        QVERIFY(TTranslation::Switch({1049, "Русский", path}));
        QCOMPARE(TTranslation::CurrentId(), 1049);
        QCOMPARE(Translate("&File"), QStringLiteral("&Файл"));
        QCOMPARE(Translate("Unknown"), QStringLiteral("Unknown"));
        // The file's text answers for any context name, not only an empty one.
        QCOMPARE(QCoreApplication::translate("TdmCom", "&File"), QStringLiteral("&Файл"));
        const QString qtFile = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm";
        // Qt's own translation is compared only when its file is installed.
        if (QFile::exists(qtFile))
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));

        QVERIFY(TTranslation::Switch({BuiltInLanguageId, "English", QString()}));
        QCOMPARE(TTranslation::CurrentId(), BuiltInLanguageId);
        QCOMPARE(Translate("&File"), QStringLiteral("&File"));
        // Switching back also removes Qt's Russian texts.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

        // A file gone since the menu was built leaves the built-in texts.
        QVERIFY(!TTranslation::Switch({1049, "Русский", FDir.filePath("gone.lng")}));
        QCOMPARE(TTranslation::CurrentId(), BuiltInLanguageId);
        QCOMPARE(Translate("&File"), QStringLiteral("&File"));
    }
};

QTEST_GUILESS_MAIN(tst_LanguageFile)
#include "tst_LanguageFile.moc"
