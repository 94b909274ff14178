#pragma once

#include "app/UntitledNumbers.h"
#include "documents/DocumentHost.h"

#include <QMdiArea>
#include <QStringList>

#include <functional>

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
    void SetStatusText(int panel, const QString &text) override { Status[panel] = text; }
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
    bool ExecuteOpenDialog(QStringList &fileNames, TCodepage &codepage) override
    {
        if (OpenDialogNames.isEmpty())
            return false;
        fileNames = OpenDialogNames;
        codepage = OpenDialogCodepage;
        return true;
    }

    bool ExecuteEncodingDialog(const QByteArray &sample, TCodepage documentCodepage, TCodepage &source,
                               TCodepage &target) override
    {
        return EncodingDialog && EncodingDialog(sample, documentCodepage, source, target);
    }

    QMdiArea Area;
    QList<IEditor *> Tabs;
    QStringList Notifications;
    QString Status[5];
    QString Title;
    bool BrowseToolbar = false;
    TUntitledNumbers Numbers;
    // What the save dialog answers; empty means the user cancels.
    QString SaveDialogName;
    TCodepage SaveDialogCodepage = 65535;
    // What the open dialog answers; empty means the user cancels.
    QStringList OpenDialogNames;
    TCodepage OpenDialogCodepage = 65535;
    // Stands in for the encoding dialog; unset means the user cancels.
    std::function<bool(const QByteArray &, TCodepage, TCodepage &, TCodepage &)> EncodingDialog;
};
