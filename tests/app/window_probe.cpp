// The program's main window as a process that a test can ask questions: the same
// start-up, command line, single-instance hand-over, list synchronisation and
// closing as korvex, with a few commands on stdin.
//   window_probe [korvex command line]
// Prints "ready <pid>" once its window is shown; ends with 3 when it handed its
// command line to a running instance. A crash signal is logged to error.log in
// the data folder. Commands:
//   docs          "doc:<file>@<line>:<column>" per open document, then "docs-end"
//   fav <folder>  adds a favourite folder, as the file dialogs' side bar does
//   favs          "favs:<folders separated by |>"
//   close         closes the main window as the user does (settings are written)
//   new           opens a new untitled document
//   select <i>    activates document i (from 0)
//   end           puts the caret at the end of the active document
//   type <text>   types UTF-8 text at the caret of the active document
//   mods          "mod:<name>|<modified 0/1>|<code page>" per document, then "mods-end"
//   bytes <i>     "bytes:<hex>": what saving document i would write
//   save <i> [p]  saves document i (to p when given): "saved 1" or "saved 0"
//   answer <yes|no>  answers the program's questions, printing "asked:<text>"
//   settle        "settled" once every change is journalled and on disk
//   notice        "notice:<what the start told: recovered journals, the last session>"
//   open <file>   opens a file as File > Open does (code page detected)
//   reopen <cp>   reads the active document's file again in a chosen code page
//   goto <l> <c> <top>  caret to line l, column c (from 1), first visible line top,
//                 as if moved by a key
//   move <i> <j>  drags tab i to place j
//   tabs          "tab:<file>|<code page>|<line>:<col>|<top>|<active>|<loading>"
//                 per tab in tab order, then "tabs-end"
// KORVEX_PROBE_BACKGROUND=<bytes>: files above this size load in the background.

#include "app/Globals.h"
#include "app/KorvexApplication.h"
#include "app/MainForm.h"
#include "app/Startup.h"
#include "documents/Editor.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/EditorForm.h"
#include "documents/PromptService.h"
#include "documents/RecoveryKeeper.h"
#include "documents/uEditAppIntfs.h"
#include "encodings/Codepage.h"
#include "platform/Folders.h"
#include "platform/ProcessSignals.h"
#include "settings/uOptions.h"
#include "shell/QNFileAssociate.h"

#include <QDir>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTimer>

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

TEditor *Document(const QByteArray &index)
{
    const int i = index.trimmed().toInt();
    if (!EditorManager || i < 0 || i >= EditorManager->GetCount())
        return nullptr;
    TfrmEditor *form = EditorManager->GetEditor(i)->GetForm();
    return form ? form->Editor : nullptr;
}

TEditorControl *ActiveControl()
{
    return ActiveEditor && ActiveEditor->GetForm() ? ActiveEditor->GetForm()->SE : nullptr;
}

void WaitSettled()
{
    if (!RecoveryKeeper || RecoveryKeeper->IsSettled()) {
        Say(QStringLiteral("settled"));
        return;
    }
    QTimer::singleShot(50, qApp, WaitSettled);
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
    } else if (command == "new") {
        EditorManager->OpenFileAuto(QString());
    } else if (command.startsWith("select ")) {
        if (TEditor *editor = Document(command.mid(7)))
            editor->Activate();
    } else if (command == "end") {
        if (TEditorControl *se = ActiveControl())
            se->SetCaretPosition(se->TextLength());
    } else if (command.startsWith("type ")) {
        if (TEditorControl *se = ActiveControl())
            se->replaceSelectedText(QString::fromUtf8(command.mid(5)));
    } else if (command == "mods") {
        for (int i = 0; i < EditorManager->GetCount(); ++i) {
            const TEditor *editor = Document(QByteArray::number(i));
            Say(QStringLiteral("mod:%1|%2|%3")
                    .arg(editor->GetDisplayPath())
                    .arg(editor->IsModified() ? 1 : 0)
                    .arg(editor->GetCodepage()));
        }
        Say(QStringLiteral("mods-end"));
    } else if (command.startsWith("bytes ")) {
        if (const TEditor *editor = Document(command.mid(6)))
            Say(QStringLiteral("bytes:") + QString::fromLatin1(editor->EncodedText(Korvex::cpAutoselect).bytes.toHex()));
    } else if (command.startsWith("save ")) {
        const QList<QByteArray> parts = command.mid(5).split(' ');
        TEditor *editor = Document(parts.value(0));
        const bool saved = editor
            && (parts.size() > 1 ? editor->SaveToFile(QFile::decodeName(parts.mid(1).join(' ')), Korvex::cpAutoselect)
                                 : editor->Save());
        Say(QStringLiteral("saved %1").arg(saved ? 1 : 0));
    } else if (command.startsWith("answer ")) {
        const QMessageBox::StandardButton answer =
            command.mid(7) == "yes" ? QMessageBox::Yes : QMessageBox::No;
        Korvex::TPromptService::SetAnswerer([answer](const QString &text, QMessageBox::StandardButtons, QMessageBox::Icon) {
            Say(QStringLiteral("asked:") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            return answer;
        });
    } else if (command == "settle") {
        WaitSettled();
    } else if (command == "notice") {
        Say(QStringLiteral("notice:") + window.StartNotice().replace(QLatin1Char('\n'), QLatin1Char(' ')));
    } else if (command.startsWith("open ")) {
        EditorManager->OpenFileAuto(QFile::decodeName(command.mid(5)));
    } else if (command.startsWith("reopen ")) {
        if (ActiveEditor)
            ActiveEditor->OpenFile(ActiveEditor->GetFileName(), Korvex::ChosenCodepage(command.mid(7).toInt()), false);
    } else if (command.startsWith("goto ")) {
        const QList<QByteArray> parts = command.mid(5).split(' ');
        if (TEditorControl *se = ActiveControl()) {
            se->setCursorPosition(parts.value(0).toInt() - 1, parts.value(1).toInt() - 1);
            se->SetFirstVisibleLine(parts.value(2).toInt());
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(se, &release);
        }
    } else if (command.startsWith("move ")) {
        const QList<QByteArray> parts = command.mid(5).split(' ');
        window.Tabs()->moveTab(parts.value(0).toInt(), parts.value(1).toInt());
    } else if (command == "tabs") {
        for (IEditor *editor : window.DocumentsInTabOrder()) {
            TEditor *document = editor->GetForm() ? editor->GetForm()->Editor : nullptr;
            TEditorControl *se = editor->GetForm() ? editor->GetForm()->SE : nullptr;
            int line = 0, index = 0;
            if (se)
                se->getCursorPosition(&line, &index);
            Say(QStringLiteral("tab:%1|%2|%3:%4|%5|%6|%7")
                    .arg(editor->GetDisplayPath())
                    .arg(editor->GetCodepage())
                    .arg(line + 1)
                    .arg(index + 1)
                    .arg(se ? se->FirstVisibleLine() : 0)
                    .arg(editor == ActiveEditor.get() ? 1 : 0)
                    .arg(document && document->IsLoading() ? 1 : 0));
        }
        Say(QStringLiteral("tabs-end"));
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
    InstallCrashLog(Folders::DataFolder() + QStringLiteral("error.log"));
    InitializeEditorManager();
    if (const qsizetype threshold = qEnvironmentVariableIntValue("KORVEX_PROBE_BACKGROUND"))
        TEditor::SetBackgroundLoadLimits(threshold, threshold / 4);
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
        window.OpenStartDocuments(start.Files);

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
