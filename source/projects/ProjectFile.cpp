/*
 * Reads and writes project files as XML. ReadProjectFile loads the whole file and decodes it as
 * the system ANSI code page when its XML declaration names an encoding other than UTF. It checks
 * that the root is Project and collects each child element's text by name, then takes file0 up to
 * file(Count-1) from those values. A file that cannot be opened gives only an error; a readable
 * file with the wrong structure also sets invalid. WriteProjectFile builds the document in memory
 * and hands the bytes to WriteFileAtomic.
 */
#include "projects/ProjectFile.h"

#include "platform/Tr.h"
#include "settings/AnsiText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

TProjectReadResult invalidFile(const QString &path)
{
    TProjectReadResult result;
    result.invalid = true;
    result.error = Korvex::Tr("\"%1\" is not a valid project file").arg(QDir::toNativeSeparators(path));
    return result;
}

// Files declared in another encoding than UTF-8 hold the system ANSI code page,
// as the settings files do.
bool declaresAnsi(const QByteArray &bytes)
{
    // Only the first 200 bytes are read as Latin-1. For example, encoding="windows-1252" is
    // captured and does not start with "utf", so the result is true. "UTF-8" becomes "utf-8", and
    // a missing declaration gives an empty name; both give false, and those bytes go to the reader
    // as they are.
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(bytes.left(200)));
    const QString encoding = m.hasMatch() ? m.captured(1).toLower() : QString();
    return !encoding.isEmpty() && !encoding.startsWith(QLatin1String("utf"));
}

} // namespace

bool IsProjectFileName(const QString &fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("kvp"), Qt::CaseInsensitive) == 0;
}

TProjectReadResult ReadProjectFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TProjectReadResult result;
        result.error = Korvex::Tr("Cannot open file \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    QXmlStreamReader xml;
    if (declaresAnsi(bytes))
        xml.addData(Korvex::AnsiText::Decode(bytes));
    else
        xml.addData(bytes);
    // An empty file, broken XML before the first element, or any other root element all count as
    // invalid.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Project"))
        return invalidFile(path);
    QHash<QString, QString> values;
    // Only direct children of Project become keys. IncludeChildElements folds nested elements into
    // their parent's text. For a repeated name, the last text wins because insert replaces the
    // earlier value.
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        values.insert(name, text);
    }
    if (xml.hasError())
        return invalidFile(path);
    bool numeric = true;
    const QString countText = values.value(QStringLiteral("Count")).trimmed();
    // A missing or blank Count means zero files. values.size() counts every distinct child,
    // LastFile and Count included. So Count 3 with only LastFile, Count and file0 passes (3 ≤ 3)
    // and yields just file0.
    const int count = countText.isEmpty() ? 0 : countText.toInt(&numeric);
    // More files than the file has elements cannot be right.
    if (!numeric || count < 0 || count > values.size())
        return invalidFile(path);
    TProjectReadResult result;
    result.ok = true;
    result.content.LastFile = values.value(QStringLiteral("LastFile"));
    result.content.Files.reserve(count);
    // Missing or empty fileN entries are skipped, so a gap in the numbering shortens the list
    // instead of adding empty paths.
    for (int i = 0; i < count; ++i)
        if (const QString name = values.value(QStringLiteral("file") + QString::number(i)); !name.isEmpty())
            result.content.Files << name;
    return result;
}

Korvex::WriteResult WriteProjectFile(const QString &path, const TProjectFileContent &content)
{
    // The writer produces UTF-8, so a project read through the ANSI path is written back as UTF-8.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Project"));
    xml.writeTextElement(QStringLiteral("LastFile"), content.LastFile);
    xml.writeTextElement(QStringLiteral("Count"), QString::number(content.Files.size()));
    for (int i = 0; i < content.Files.size(); ++i)
        xml.writeTextElement(QStringLiteral("file") + QString::number(i), content.Files[i]);
    xml.writeEndElement();
    xml.writeEndDocument();
    // The complete document exists before anything touches the disk.
    return Korvex::WriteFileAtomic(path, bytes);
}
