#pragma once

#include "platform/AtomicFile.h"

#include <QString>
#include <QStringList>

class QFile;

#include <memory>

namespace Korvex {

// An XML file of settings values held in memory: every value is the text of an
// element addressed by a path "A\B\C" (or "A/B/C") below the root element.
// Booleans are "TRUE"/"FALSE" (reading also takes YES/Y/NO/N), enumerations
// their value names, string lists an element with "Count" and "Item0".."ItemN".
// A value that cannot be converted gives the caller's default. Files are written
// as UTF-8; a file declared "iso-8859-1" is read in the system ANSI code page,
// which is what such files hold.
class TAppXmlStorage
{
public:
    explicit TAppXmlStorage(const QString &rootName);
    ~TAppXmlStorage();
    TAppXmlStorage(const TAppXmlStorage &) = delete;
    TAppXmlStorage &operator=(const TAppXmlStorage &) = delete;

    QString RootName() const { return FRootName; }
    QString FileName() const { return FFileName; }
    // Points the storage at a file; the memory is kept (see Reload).
    void SetFileName(const QString &fileName);

    // Replaces the memory with the file. A missing file gives an empty document
    // and true; a malformed one keeps every value read before the damage and
    // gives false and LoadError().
    bool Reload();
    QString LoadError() const { return FLoadError; }
    // The file was malformed when last read and has not been replaced since.
    bool HoldsDamagedFile() const { return FDamaged; }

    // Copies a damaged file to the first free name of "<name>.damaged",
    // "<name>.damaged.1", ... (an older copy is never overwritten), once per
    // damaged file. Ok when there is nothing to keep.
    WriteResult KeepDamagedCopy();
    // Where the damaged file was copied; empty before KeepDamagedCopy.
    QString DamagedCopy() const { return FDamagedCopy; }
    static QString NextDamagedName(const QString &fileName);

    enum class DamagedFile { Replace, Keep };
    // Writes the whole document, creating missing folders. A file that was
    // malformed when read is kept (KeepDamagedCopy) before it is replaced;
    // with DamagedFile::Keep it is left alone and the write fails.
    WriteResult Flush(DamagedFile damaged = DamagedFile::Replace);

    void Clear();

    bool PathExists(const QString &path) const;
    QStringList ElementNames(const QString &path) const;
    void DeleteSubTree(const QString &path);

    QString ReadString(const QString &path, const QString &def = {}) const;
    void WriteString(const QString &path, const QString &value);
    int ReadInteger(const QString &path, int def) const;
    void WriteInteger(const QString &path, int value);
    bool ReadBoolean(const QString &path, bool def) const;
    void WriteBoolean(const QString &path, bool value);
    int ReadEnumeration(const QString &path, const QStringList &names, int def) const;
    void WriteEnumeration(const QString &path, const QStringList &names, int value);
    // False (and list untouched) when the element is missing or its count is not a number.
    bool ReadStringList(const QString &path, QStringList &list) const;
    QStringList ReadStringList(const QString &path, const QStringList &def) const;
    // Writes "Count" and the items; surplus items of a longer earlier list are deleted.
    void WriteStringList(const QString &path, const QStringList &list);

    // The element name for a text: characters not allowed in XML names become "_".
    static QString ElementName(const QString &text);

    // Strict value conversions shared with other readers of such files.
    static bool ParseBoolean(const QString &text, bool &value);
    static bool ParseInteger(const QString &text, int &value);

    struct Element;

private:
    QString FRootName;
    QString FFileName;
    QString FLoadError;
    QString FDamagedCopy;
    bool FDamaged = false;
    std::unique_ptr<Element> FRoot;

    const Element *find(const QString &path) const;
    Element *findOrCreate(const QString &path);
    bool readValue(const QString &path, QString &value) const;
    void keepDamagedCopyName(QFile &file);
};

} // namespace Korvex
