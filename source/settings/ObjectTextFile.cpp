/*
 * Connects the object text reader and writer to files: reading takes the whole file at once, and
 * writing serialises all objects and hands the text to the atomic writer.
 */
#include "settings/ObjectTextFile.h"

#include "platform/Tr.h"
#include "settings/ObjectTextWriter.h"

#include <QDir>
#include <QFile>

namespace Korvex {

ObjectTextReadResult ReadObjectFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ObjectTextReadResult result;
        result.error = Korvex::Tr("Cannot open file \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    return ReadObjectText(file.readAll());
}

WriteResult WriteObjectFile(const QString &path, const std::vector<ObjectNode> &objects)
{
    return WriteFileAtomic(path, WriteObjectText(objects));
}

} // namespace Korvex
