// The program's main window as a process that a test can ask questions: the same
// start-up, command line, single-instance hand-over, list synchronisation and
// closing as korvex, with a few commands on stdin.
//   window_probe [korvex command line]
// Prints "ready <pid>" once its window is shown; ends with 3 when it handed its
// command line to a running instance. Commands:
//   docs          "doc:<file>@<line>:<column>" per open document, then "docs-end"
//   fav <folder>  adds a favourite folder, as the file dialogs' side bar does
//   favs          "favs:<folders separated by |>"
//   close         closes the main window as the user does (settings are written)

#include "app/Globals.h"
#include "app/KorvexApplication.h"
#include "app/MainForm.h"
#include "app/Startup.h"
#include "documents/EditorFactory.h"
#include "documents/uEditAppIntfs.h"
#include "platform/Folders.h"
#include "settings/uOptions.h"
#include "shell/QNFileAssociate.h"

#include <QDir>
#include <QSocketNotifier>

#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace Korvex;

namespace {

void Say(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

void ListDocuments()
{
    for (int i = 0; EditorManager && i < EditorManager->GetCount(); ++i) {
        const std::shared_ptr<IEditor> editor = EditorManager->GetEditor(i);
        int line = 0, index = 0;
        if (QsciScintilla *control = editor->GetEditControl())
            control->getCursorPosition(&line, &index);
        Say(QStringLiteral("doc:%1@%2:%3").arg(editor->GetFileName()).arg(line + 1).arg(index + 1));
    }
    Say(QStringLiteral("docs-end"));
}

void Run(TfrmMain &window, const QByteArray &command)
{
    if (command == "docs") {
        ListDocuments();
    } else if (command.startsWith("fav ")) {
        QStringList folders = Options->Explorer.FavoriteFolders();
        folders << QFile::decodeName(command.mid(4));
        Options->Explorer.SetFavoriteFolders(folders);
    } else if (command == "favs") {
        Say(QStringLiteral("favs:") + Options->Explorer.FavoriteFolders().join(QLatin1Char('|')));
    } else if (command == "close") {
        if (window.close())
            QCoreApplication::quit();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    TKorvexApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvex"));
    Folders::DataFolder();
    InitializeEditorManager();
    auto options = std::make_unique<TOptions>();
    Options = options.get();
    int rc = 0;
    {
        TfrmMain window;
        if (window.IsEnding())
            return 3;
        const TStartCommand start = ParseStartCommand(app.arguments().mid(1), QDir::currentPath());
        if (start.Kind == TStartKind::skRemoveAssociations) {
            return RemoveRecordedAssociations(start.AllUsers).isEmpty() ? 0 : 1;
        }
        window.show();
        window.OpenCommandLineFiles(start.Files);

        QByteArray pending;
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &window, [&] {
            char buf[4096];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) {
                input.setEnabled(false);
                return;
            }
            pending.append(buf, int(n));
            for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
                const QByteArray command = pending.left(end).trimmed();
                pending.remove(0, end + 1);
                Run(window, command);
            }
        });
        Say(QStringLiteral("ready %1").arg(QCoreApplication::applicationPid()));
        rc = app.exec();
    }
    ReleaseGlobalReferences();
    Options = nullptr;
    return rc;
}
