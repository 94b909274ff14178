/*
 * Turns a file type's tool settings into a program, an argument list and a working folder, without
 * a shell. The working folder is resolved first, because a relative program path is taken from it.
 * The first word of cmd is then looked up on PATH or against that folder. Every failure sets Error
 * and returns early, leaving the rest of the command only partly filled.
 */
#include "tools/ToolCommand.h"

#include "platform/Tr.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

QStringList expandedArguments(const QString &text, const TMacroContext &context)
{
    // Splitting comes before expansion, so a macro that expands to "my file.c" stays one argument
    // and is not split at its blank.
    QStringList arguments = QProcess::splitCommand(text);
    for (QString &argument : arguments)
        argument = ExpandMacros(argument, context);
    return arguments;
}

} // namespace

TToolCommand BuildToolCommand(const QString &cmd, const QString &params, const QString &extra, const QString &dir,
                              const TMacroContext &context)
{
    TToolCommand command;
    // Without a document any file name is ignored, so no document folder can be derived.
    const QString document = context.HasDocument ? context.FileName : QString();
    const QString documentFolder = document.isEmpty() ? QString() : QFileInfo(document).absolutePath();

    // An empty dir falls back to the document's folder; with no document either, folder is empty
    // and the check below fails.
    const QString folder = dir.trimmed().isEmpty() ? documentFolder : ExpandMacros(dir.trimmed(), context);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        command.Error = Korvex::Tr("Folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(folder));
        return command;
    }
    // A relative folder becomes absolute against the process's current directory.
    command.WorkingFolder = QFileInfo(folder).absoluteFilePath();

    QStringList program = expandedArguments(cmd, context);
    command.Arguments = expandedArguments(params, context) + expandedArguments(extra, context);
    if (program.isEmpty()) {
        if (document.isEmpty()) {
            command.Error = Korvex::Tr("There is no program to run.");
            return command;
        }
        // With no cmd, an executable document runs itself with params and extra; otherwise it is
        // opened and the arguments are dropped, as nothing would receive them.
        if (QFileInfo(document).isExecutable()) {
            command.Program = QFileInfo(document).absoluteFilePath();
        } else {
            command.OpenDocument = document;
            command.Arguments.clear();
        }
        return command;
    }
    QString name = program.takeFirst();
    // Words after the program name in cmd come before params and extra: cmd "make -k" with params
    // "all" gives make with -k, all.
    command.Arguments = program + command.Arguments;
    // A bare name is looked up on PATH; a name with a slash is a path, and a relative one is taken
    // from the working folder, not the process's.
    if (!name.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(name);
        if (found.isEmpty()) {
            command.Error = Korvex::Tr("Program \"%1\" was not found.").arg(name);
            return command;
        }
        name = found;
    } else if (QFileInfo(name).isRelative()) {
        name = QDir(command.WorkingFolder).absoluteFilePath(name);
    }
    // Checked after both lookups: the result must be a regular, executable file.
    if (!QFileInfo(name).isFile() || !QFileInfo(name).isExecutable()) {
        command.Error = Korvex::Tr("Program \"%1\" was not found.").arg(QDir::toNativeSeparators(name));
        return command;
    }
    command.Program = name;
    return command;
}
