#pragma once

#include <QString>
#include <QStringList>

namespace Korvex {
class ObjectBinder;
}

// Kinds and priorities of a typed mark. A position-list entry carries them only
// because it shares the mark's stored form: it stays at the first values.
enum class TMarkType { mtBookmark, mtComment, mtToDo, mtWarning, mtInformation, mtConfirmation, mtError, mtBug, mtCommand };
enum class TMarkPriority { mpDone, mpLow, mpNormal, mpHigh, mpHighest };

// Where the user was in one file: caret, selection, scroll position and read
// mode. Lines and columns count from 1, columns in characters (a tab is one).
struct THistoryMarkItem {
    QString Filename;
    int Line = 1;
    int Col = 1;
    int BlockBeginLine = 1;
    int BlockBeginCol = 1;
    int BlockEndLine = 1;
    int BlockEndCol = 1;
    int TopLine = 1;
    int LeftChar = 1;
    QString DateTime;
    QString Text;
    QString Owner;
    QString Category;
    TMarkType MarkType = TMarkType::mtBookmark;
    TMarkPriority Priority = TMarkPriority::mpDone;
    bool ReadMode = false;

    static const QStringList MarkTypeNames;
    static const QStringList PriorityNames;

    // The stored properties in file order.
    void Describe(Korvex::ObjectBinder &b);
    // Now, in the user's short date and long time format.
    static QString Now();

    bool operator==(const THistoryMarkItem &other) const = default;
};
