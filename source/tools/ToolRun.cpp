/*
 * Runs the current file type's tool for an editor's document and streams its output into the
 * console output page. Run builds the command, handles the case where the document is opened
 * instead, prepares and remembers the page, then starts the runner. The runner writes through a
 * sink into the page's line model. Its Finished signal reaches finished, which appends an exit
 * report to the same page and ends the activity. One tool runs at a time, and the instance is
 * ToolRun while it lives.
 */
#include "tools/ToolRun.h"

#include "documents/DocumentHost.h"
#include "documents/uEditAppIntfs.h"
#include "filetypes/FileTypeModule.h"
#include "platform/Tr.h"
#include "settings/uOptions.h"
#include "tools/OutputForm.h"
#include "tools/OutputTreeModel.h"
#include "tools/QNVirtualOutputTree.h"
#include "tools/ToolCommand.h"
#include "tools/ToolRunner.h"

#include <QDesktopServices>
#include <QUrl>

#include <cstring>

namespace {

void notify(const QString &text)
{
    if (DocumentHost)
        DocumentHost->ShowNotification(text);
}

} // namespace

TToolRun::TToolRun(QObject *parent)
    : QObject(parent)
    , FRunner(new TToolRunner(this))
{
    connect(FRunner, &TToolRunner::Finished, this, &TToolRun::finished);
    ToolRun = this;
}

TToolRun::~TToolRun()
{
    if (ToolRun == this)
        ToolRun = nullptr;
}

void TToolRun::Run(IEditor *editor, int line, int column)
{
    if (!editor)
        return;
    // Refused before anything is built, so a second run neither clears the page nor changes its
    // remembered folder.
    if (FRunner->IsRunning()) {
        notify(Korvex::Tr("A tool is still running."));
        return;
    }
    // Without a file type module or a current type every setting is empty, so the document is run
    // or opened in its own folder.
    const TFileTypeItem *type = FileTypeModule ? FileTypeModule->FT.Current() : nullptr;
    TMacroContext context;
    context.HasDocument = true;
    context.FileName = editor->GetFileName();
    context.Line = line;
    context.Column = column;
    const TToolCommand command =
        BuildToolCommand(type ? type->CMD : QString(), type ? type->Param : QString(),
                         ExtraParameters ? ExtraParameters() : QString(), type ? type->Dir : QString(), context);
    if (!command.IsValid()) {
        notify(command.Error);
        return;
    }
    if (!command.OpenDocument.isEmpty()) {
        // Not a program and no tool named: the desktop opens it as a double-click would.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(command.OpenDocument)))
            notify(Korvex::Tr("Cannot open \"%1\": %2").arg(command.OpenDocument, Korvex::Tr("no application")));
        return;
    }

    TfrmOutput *output = ConsoleOutput(true);
    if (!output)
        return;
    // The page is reused: its earlier lines go, then it records the working folder and pattern
    // used to resolve output lines.
    output->ClearPage();
    TQNVirtualOutputTree *page = output->OutputTree();
    page->SetFolder(command.WorkingFolder);
    page->SetOutputPattern(type ? type->Output : QString());
    // Set even when the type gives no pattern, since an empty pattern stands for the current file
    // type's pattern.
    page->SetHasOutputPattern(true);
    FPage = page;
    // UniqueConnection keeps repeated runs from connecting Stop to the same window again.
    connect(output, &TfrmOutput::AbortRequested, FRunner, &TToolRunner::Stop, Qt::UniqueConnection);

    const int codepage = Korvex::Options ? Korvex::Options->Codepage.Console : 0;
    TOutputTreeModel *lines = page->Lines();
    QPointer<TQNVirtualOutputTree> target = page;
    // The sink holds the model pointer and a guard on the page, and checks the guard before every
    // write.
    auto sink = [target, lines](QByteArrayView utf8, bool replacesLast) {
        if (!target)
            return; // the page was closed while the tool ran
        if (replacesLast)
            lines->ReplaceLastText(utf8);
        else
            lines->AddTextUtf8(utf8);
    };
    QString error;
    output->StartActivity();
    // When the start fails the reason appears both as a page line and as a notification.
    if (!FRunner->Start(command.Program, command.Arguments, command.WorkingFolder, codepage, sink, &error)) {
        output->AddText(error);
        output->EndOutput();
        notify(error);
    }
}

void TToolRun::finished(int code, bool bySignal)
{
    // A page closed during the run leaves FPage null, and the exit report is dropped.
    TfrmOutput *output = frmOutput;
    if (!output || !FPage)
        return;
    TOutputTreeModel *lines = FPage->Lines();
    // On a crash exit the code is read as a signal number and named with strsignal; a blank line
    // separates the report from the tool's output.
    if (bySignal) {
        lines->AddText(QString());
        lines->AddText(Korvex::Tr("Process was ended by signal %1 (%2).")
                           .arg(code)
                           .arg(QString::fromLocal8Bit(strsignal(code))));
    } else if (code != 0) {
        lines->AddText(QString());
        lines->AddText(Korvex::Tr("Process was completed with Exit Code %1.").arg(code));
    }
    output->EndOutput();
}
