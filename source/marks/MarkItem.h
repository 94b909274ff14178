#pragma once

#include <QString>

// Kinds and priorities of a typed mark.
enum class TMarkType { mtBookmark, mtComment, mtToDo, mtWarning, mtInformation, mtConfirmation, mtError, mtBug, mtCommand };
enum class TMarkPriority { mpDone, mpLow, mpNormal, mpHigh, mpHighest };
inline constexpr int MarkTypeCount = 9;
inline constexpr int MarkPriorityCount = 5;

// A typed note on a line of a document, with the caret, selection and scroll
// position of the moment it was set. Lines and columns count from 1, columns in
// characters (a tab is one). The position lists store the same fields.
struct TMarkItem {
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

    // Now, in the user's short date and long time format.
    static QString Now();

    bool operator==(const TMarkItem &other) const = default;
};
