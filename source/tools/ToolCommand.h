#pragma once

#include "tools/ParameterMacros.h"

#include <QString>
#include <QStringList>

// How a file type's tool is started: a program with its own argument list,
// never a shell, so a document named "a;rm -rf ~;.c" is one argument and nothing else.
struct TToolCommand {
    QString Program;         // absolute path, or empty when the document is opened instead
    QStringList Arguments;
    QString WorkingFolder;   // absolute
    QString OpenDocument;    // set when no program is given and the document is not executable:
                             // the desktop's default application opens it
    QString Error;           // why nothing can be started; empty when all is well
    bool IsValid() const { return Error.isEmpty(); }
};

// Builds the command: cmd, params and extra are split into arguments (blanks
// separate, double quotes group), macros are expanded inside each argument
// afterwards and never split again. The program (first argument of cmd) is looked
// up on PATH when it holds no "/". An empty cmd runs the document itself when it
// is executable, else opens it. dir (macros allowed) is the working folder; empty
// means the document's folder; a folder that does not exist is an error.
TToolCommand BuildToolCommand(const QString &cmd, const QString &params, const QString &extra, const QString &dir,
                              const TMacroContext &context);
