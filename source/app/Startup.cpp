#include "app/Startup.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

namespace Korvex {

namespace {

// "+LINE": a positive decimal line number, or 0.
int LineOption(const QString &argument)
{
    if (argument.size() < 2 || argument[0] != QLatin1Char('+'))
        return 0;
    bool ok = false;
    const int line = argument.mid(1).toInt(&ok);
    return ok && line > 0 && argument[1].isDigit() ? line : 0;
}

// One name with its place. The name as given wins; then "NAME:LINE" and
// "NAME:LINE:COLUMN" (a compiler's trailing colon allowed), the longer name first;
// a name that matches nothing is a new file as given.
TLocationRec Locate(const QString &argument, const QDir &folder, int line)
{
    TLocationRec place;
    place.FileName = QDir::cleanPath(folder.absoluteFilePath(argument));
    place.Line = line;
    if (QFileInfo::exists(place.FileName))
        return place;
    static const QRegularExpression suffix(QStringLiteral("^(.+?):(\\d+)(?::(\\d+))?:?$"));
    static const QRegularExpression oneNumber(QStringLiteral("^(.+):(\\d+):?$"));
    // "a:1:2" may be the file "a:1" at line 2 or "a" at line 1, column 2.
    for (const QRegularExpression *pattern : {&oneNumber, &suffix}) {
        const QRegularExpressionMatch m = pattern->match(argument);
        if (!m.hasMatch() || m.captured(1).isEmpty())
            continue;
        const QString name = QDir::cleanPath(folder.absoluteFilePath(m.captured(1)));
        if (!QFileInfo::exists(name))
            continue;
        place.FileName = name;
        place.Line = m.captured(2).toInt();
        place.Column = m.captured(3).toInt();
        return place;
    }
    return place;
}

} // namespace

TStartCommand ParseStartCommand(const QStringList &arguments, const QString &workingFolder)
{
    TStartCommand command;
    if (arguments.isEmpty())
        return command;
    const QString &first = arguments.first();
    if (first == QLatin1String("-a") || first == QLatin1String("-al")) {
        command.Kind = TStartKind::skRemoveAssociations;
        command.AllUsers = first == QLatin1String("-al");
        return command;
    }
    const QDir folder(workingFolder);
    bool options = true;
    int line = 0;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument.isEmpty())
            continue;
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        // "+LINE" applies to the next name; as the last argument it is a name itself.
        if (options && i + 1 < arguments.size()) {
            if (const int wanted = LineOption(argument)) {
                line = wanted;
                continue;
            }
        }
        command.Files.append(Locate(argument, folder, line));
        line = 0;
    }
    if (!command.Files.isEmpty())
        command.Kind = TStartKind::skOpenFile;
    return command;
}

QStringList DroppedFileNames(const QMimeData *data)
{
    QStringList names;
    if (!data)
        return names;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            names.append(url.toLocalFile());
    }
    return names;
}

TSingleInstance::TSingleInstance(QString runtimeFolder, QObject *parent)
    : QObject(parent), FFolder(std::move(runtimeFolder)), FMutex(FFolder)
{
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::HandOverCommandLine(bool oneInstance, const QStringList &arguments)
{
    return Korvex::HandOverCommandLine(FMutex, oneInstance, arguments, FFolder, ReadHandle);
}

bool TSingleInstance::StoreHandle()
{
    if (!FServer) {
        FServer = new TInstanceServer(FFolder, this);
        connect(FServer, &TInstanceServer::OpenFilesRequested, this, &TSingleInstance::OpenFilesRequested);
    }
    const bool listening = FServer->Listen();
    if (WriteHandle)
        WriteHandle(TInstanceServer::OwnHandle());
    return listening;
}

} // namespace Korvex

