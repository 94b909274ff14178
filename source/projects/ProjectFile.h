#pragma once

#include "platform/AtomicFile.h"

#include <QString>
#include <QStringList>

// A project file (".kvp"): XML with the root element "Project" holding
// "LastFile", "Count" and the paths as "file0", "file1", ...
struct TProjectFileContent {
    QString LastFile;
    QStringList Files;
};

struct TProjectReadResult {
    bool ok = false;
    // Readable, but not a project file (bad XML, another root, an absurd count).
    bool invalid = false;
    QString error;
    TProjectFileContent content;
};

TProjectReadResult ReadProjectFile(const QString &path);
// The whole file is written anew, so entries of an earlier, longer list go.
Korvex::WriteResult WriteProjectFile(const QString &path, const TProjectFileContent &content);
// "*.kvp", ignoring letter case.
bool IsProjectFileName(const QString &fileName);
