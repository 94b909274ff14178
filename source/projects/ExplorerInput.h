#pragma once

#include "filetypes/QNMasks.h"

#include <QList>
#include <QString>

// What the explorer reads from its boxes: a typed folder or file name, and the
// file-type filter entries with their masks.

// "~" and "~/..." become the home folder; the result is cleaned ("a//b/../c" is
// "a/c") and has no trailing separator; blanks around the text are dropped.
QString ExplorerPath(const QString &text);

struct TFilterChoice {
    QString description;
    QString mask; // "*.txt;*.log"
    bool operator==(const TFilterChoice &other) const = default;
};

// The file types' filter "description|mask|description|mask..." as its entries;
// a trailing description without a mask is dropped.
QList<TFilterChoice> ParseFilterChoices(const QString &filter);

// The explorer's file mask: case ignored, "*.*" also matches names without a dot.
// An empty mask shows every file.
TMaskList CompileExplorerMask(const QString &mask);
