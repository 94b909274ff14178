#pragma once

#include "app/UntitledNumbers.h"
#include "documents/DocumentHost.h"
#include "documents/SearchResults.h"
#include "encodings/EncodingCandidates.h"
#include "marks/MarkItem.h"

#include "documents/Editor.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "platform/Folders.h"
#include "settings/uOptions.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <utility>

// The search-result panel's page as lines of text: "text" lines as they are,
// matches as "file:line:column:length:line text", an excerpt with its column.
struct TRecordedResults final : ISearchResults {
    void ShowPanel() override { Shown = true; }
    bool PageHasLines() const override { return !Lines.isEmpty(); }
    void NewPage(const QString &caption) override
    {
        ++Pages;
        Caption = caption;
        Lines.clear();
    }
    void ClearPage() override { Lines.clear(); }
    void SetPageCaption(const QString &caption) override { Caption = caption; }
    void AddText(const QString &text) override { Lines << text; }
    void AddMatch(const QString &fileName, int line, int column, int length, const QString &text,
                  int textColumn) override
    {
        Lines << QStringLiteral("%1:%2:%3:%4:%5").arg(fileName).arg(line).arg(column).arg(length).arg(text);
        if (textColumn != 1)
            Lines.last() += QStringLiteral(" (from column %1)").arg(textColumn);
    }
    void StartActivity(std::function<void()> onCancel) override { Cancel = std::move(onCancel); }
    void EndOutput() override
    {
        ++Ends;
        Cancel = nullptr;
    }

    QStringList Lines;
    QString Caption;
    int Pages = 1;
    int Ends = 0;
    bool Shown = false;
    // The activity's Cancel button while a producer runs.
    std::function<void()> Cancel;
};

// A frame for documents under test: a real document area, and a record of what
// the documents asked of their main window.
class TTestHost final : public IDocumentHost {
public:
    TTestHost()
    {
        Area.resize(800, 600);
        Area.show();
        DocumentHost = this;
    }
    ~TTestHost() override { DocumentHost = nullptr; }

    QMdiArea *DocumentArea() override { return &Area; }
    void AddTab(IEditor *editor) override { Tabs << editor; }
    void UpdateTab(IEditor *) override {}
    void RemoveTab(IEditor *editor) override { Tabs.removeOne(editor); }
    void SelectActiveTab() override {}
    void ShowNotification(const QString &text) override { Notifications << text; }
    void ShowFolderInExplorer(const QString &folder) override { ExplorerFolders << folder; }
    void SetStatusText(int panel, const QString &text) override { Status[panel] = text; }
    void ShowLoadProgress(int percent, const std::function<void()> &onCancel) override
    {
        LoadPercent = percent;
        LoadCancel = onCancel;
    }
    void SetApplicationTitle(const QString &title) override { Title = title; }
    void RestoreMinimizedDocument() override {}
    void SetBrowseToolbarVisible(bool visible) override { BrowseToolbar = visible; }
    int AllocateUntitledNumber() override { return Numbers.Allocate(); }
    void ReleaseUntitledNumber(int number) override { Numbers.Release(number); }
    void SelectFileType(const QString &) override {}
    void ApplyTheme(QsciScintilla *) override {}
    void ApplyReadMode(QsciScintilla *, bool) override {}
    bool ExecuteSaveDialog(IEditor *, QString &fileName, TCodepage &codepage) override
    {
        if (SaveDialogName.isEmpty())
            return false;
        fileName = SaveDialogName;
        codepage = SaveDialogCodepage;
        return true;
    }
    Korvex::TAppXmlStorage *HistoryStorage() override { return History; }
    Korvex::TAppXmlStorage *SettingsStorage() override { return Settings; }
    ISearchResults *SearchResults() override { return ResultsPanel ? ResultsPanel : &Results; }
    bool ExecuteOpenDialog(QStringList &fileNames, TCodepage &codepage) override
    {
        if (OpenDialogNames.isEmpty())
            return false;
        fileNames = OpenDialogNames;
        codepage = OpenDialogCodepage;
        return true;
    }

    bool ExecuteAnyFileDialog(bool save, QString &fileName) override
    {
        AnyFileDialogs << save;
        fileName = AnyFileDialogName;
        return !fileName.isEmpty();
    }
    bool ExecuteGotoDialog(const TGotoRequest &request, TGotoKind &kind, qsizetype &value) override
    {
        GotoRequests << request;
        if (!GotoAnswer)
            return false;
        kind = GotoAnswer->first;
        value = GotoAnswer->second;
        return true;
    }
    bool ExecuteMarkDialog(const QString &caption, TMarkItem &values) override
    {
        MarkDialogs << caption;
        return MarkDialog && MarkDialog(values);
    }
    bool ExecuteReopenDialog(const QString &, const QList<Korvex::TEncodingCandidate> &candidates, TCodepage,
                             TCodepage &chosen) override
    {
        ReopenCandidates = candidates;
        return ReopenDialog && ReopenDialog(candidates, chosen);
    }
    bool ExecuteEncodingDialog(const QByteArray &sample, TCodepage documentCodepage, TCodepage &source,
                               TCodepage &target) override
    {
        return EncodingDialog && EncodingDialog(sample, documentCodepage, source, target);
    }

    // "Reopen With...": the list shown last, and the user's pick.
    QList<Korvex::TEncodingCandidate> ReopenCandidates;
    std::function<bool(const QList<Korvex::TEncodingCandidate> &, TCodepage &)> ReopenDialog;

    QMdiArea Area;
    TRecordedResults Results;
    // When set, results go here instead (a real panel in a benchmark).
    ISearchResults *ResultsPanel = nullptr;
    Korvex::TAppXmlStorage *History = nullptr;
    Korvex::TAppXmlStorage *Settings = nullptr;
    QList<IEditor *> Tabs;
    QStringList Notifications;
    QStringList ExplorerFolders;
    QString Status[5];
    // The background load's progress bar (-1: hidden) and its Cancel button.
    int LoadPercent = -1;
    std::function<void()> LoadCancel;
    QString Title;
    bool BrowseToolbar = false;
    TUntitledNumbers Numbers;
    // What the save dialog answers; empty means the user cancels.
    QString SaveDialogName;
    TCodepage SaveDialogCodepage = 65535;
    // What the open dialog answers; empty means the user cancels.
    QStringList OpenDialogNames;
    TCodepage OpenDialogCodepage = 65535;
    // The any-file dialogs asked for (true: save), and what they answer; empty cancels.
    QList<bool> AnyFileDialogs;
    QString AnyFileDialogName;
    // What the go-to dialog was shown with, and its answer; none cancels.
    QList<TGotoRequest> GotoRequests;
    std::optional<std::pair<TGotoKind, qsizetype>> GotoAnswer;
    // The captions the mark dialog was shown with, and what stands in for it; unset cancels.
    QStringList MarkDialogs;
    std::function<bool(TMarkItem &)> MarkDialog;
    // Stands in for the encoding dialog; unset means the user cancels.
    std::function<bool(const QByteArray &, TCodepage, TCodepage &, TCodepage &)> EncodingDialog;
};

// What a document test sets up around each test: a temporary data folder, the
// host, options, the document manager, and questions answered from a list
// (No when it runs out), each recorded.
struct TDocumentFixture {
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TTestHost> Host;
    std::unique_ptr<Korvex::TOptions> Options;
    QStringList Questions;
    QList<QMessageBox::StandardButton> Answers;

    void Init()
    {
        Dir = std::make_unique<QTemporaryDir>();
        Host = std::make_unique<TTestHost>();
        Options = std::make_unique<Korvex::TOptions>();
        Korvex::Options = Options.get();
        Korvex::Folders::SetDataFolder(Dir->filePath(QStringLiteral("data")));
        EditorManager = std::make_shared<TEditorFactory>();
        Questions.clear();
        Answers.clear();
        Korvex::TPromptService::SetAnswerer([this](const QString &text, QMessageBox::StandardButtons,
                                                   QMessageBox::Icon) {
            Questions << text;
            return Answers.isEmpty() ? QMessageBox::No : Answers.takeFirst();
        });
    }

    void Cleanup()
    {
        // Documents left modified close without saving.
        Answers = {QMessageBox::No, QMessageBox::No, QMessageBox::No};
        EditorManager->CloseAll();
        Host.reset();
        ReleaseGlobalReferences();
        Korvex::TPromptService::SetAnswerer({});
        Korvex::Options = nullptr;
        Options.reset();
        Dir.reset();
    }
};

// Large files load on a worker behind a preview; what measures or edits the
// whole text waits until the active document holds it.
inline void WaitForActiveDocumentLoaded()
{
    while (auto *editor = dynamic_cast<TEditor *>(ActiveEditor.get())) {
        if (!editor->IsLoading())
            break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
