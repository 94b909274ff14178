#pragma once

#include "platform/AtomicFile.h"

#include <QList>
#include <QString>

#include <functional>

namespace Korvex {
class ObjectBinder;
struct ObjectNode;
}

// One file type: how documents whose names match its filter are edited, coloured,
// run, commented and explained.
struct TFileTypeItem {
    QString Name;
    bool AutoIndent = true;
    bool UseTab = true;
    bool SmartTab = false;
    int TabWidth = 4;
    QString Highlighter;
    QString Autocomplete;
    QString Filter;
    QString CMD;
    QString Param;
    QString Dir;
    QString Output;
    QString Comment;
    QString Help;

    // The code-template library a type without one gets: its name made a file name.
    QString DefaultLibraryName() const;

    // Binds the stored fields in declaration order (the order of the file).
    void Describe(Korvex::ObjectBinder &b);
    bool operator==(const TFileTypeItem &) const = default;
};

// The ordered list of file types. Item 0 is the default type every file falls
// back to; items 1..n are tried in order when a file name picks its type.
class TQNFileTypes
{
public:
    TQNFileTypes();

    QList<TFileTypeItem> Items;
    // Fired whenever Current is set, and after a successful load.
    std::function<void()> OnSelectCurrent;
    std::function<void()> OnLoaded;

    void SetDefault();
    TFileTypeItem *GetDefault();
    // The type for a file name; never null. When a mask is not well formed the
    // search is abandoned: *error gets the message and the default type is returned.
    TFileTypeItem *FindByFileName(const QString &name, QString *error = nullptr);
    int IndexOfName(const QString &name) const;
    QString GetFilter() const;

    TFileTypeItem *Current() const;
    int CurrentIndex() const { return FCurrent; }
    void SelectCurrent(const TFileTypeItem *item);

    // Reads the list; returns the error, empty for a sound file. A missing or
    // unreadable file leaves the default list. A damaged one keeps the types read
    // before the damage, followed by the types of `fallback` (the shipped list)
    // whose names are not among them; RecoveredCount() tells how many were kept.
    QString LoadFromFile(const QString &path, const QString &fallback = QString());
    // Types kept from a damaged file by the last load; -1 when it was not damaged.
    int RecoveredCount() const { return FRecovered; }
    Korvex::WriteResult SaveToFile(const QString &path);
    // The object text of the list, as SaveToFile writes it.
    QByteArray SaveToBytes();

    // The default type as created by SetDefault.
    static TFileTypeItem DefaultItem();

private:
    void describe(Korvex::ObjectBinder &b);
    void recover(const Korvex::ObjectNode *partial, const QString &fallback);
    int FCurrent = -1;
    int FRecovered = -1;
};

// When the data folder has no "filetypes.cfg", copies the one shipped in the
// program folder there (a first start, or a reset by removing the file). Returns
// the path of the data folder's file.
QString EnsureFileTypesFile(const QString &dataFolder, const QString &programFolder);
