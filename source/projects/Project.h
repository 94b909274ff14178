#pragma once

#include "documents/uEditAppIntfs.h"

#include <QString>
#include <QStringList>

#include <functional>

// The one project: a named list of files with a project file of its own, the file
// last selected in the project panel and a modified flag. Questions go through the
// prompt service, failures to the notification balloon, the project dialogs
// through ExecuteDialog (set by the main window, answered by tests).
class TProject final : public IProject {
public:
    TProject() = default;

    QString GetProjectName() const override;
    QString GetProjectFileName() const override { return FFileName; }
    bool IsModified() const override { return FModified; }
    QStringList &GetFiles() override { return FFiles; }
    TNotifyEvent GetOnChange() const override { return FOnChange; }
    QString GetLastFile() const override { return FLastFile; }
    bool IsStored() const override { return FStored; }
    void SetProjectFileName(const QString &fileName) override;
    void SetModified(bool modified) override;
    void SetOnChange(const TNotifyEvent &onChange) override { FOnChange = onChange; }
    void SetLastFile(const QString &fileName) override { FLastFile = fileName; }
    void SetFiles(const QStringList &files) override { FFiles = files; }
    void NewProject() override;
    void OpenProject() override;
    bool LoadProject(const QString &fileName) override;
    bool SaveProject() override;
    void CloseProject() override;
    bool SaveProjectAs() override;
    bool CloseQuery() override;
    void OpenAllFiles() override;
    void Changed() override;
    bool HasProject() const override { return !FFileName.isEmpty(); }
    bool CanSave() const override { return FModified || HasProject(); }
    bool CanAddFile(const QString &fileName) const override { return !ContainsFile(fileName); }
    bool ContainsFile(const QString &fileName) const override;
    void OpenProjectFile(const QString &fileName) override;
    void AddOpenFiles() override;
    void AddExternalFile() override;
    void AddFile(const QString &fileName) override;
    void RemoveFile(const QString &fileName) override;
    bool ChangeProject(const QString &fileName) override;

    // The project open (save false) or save dialog, starting at fileName.
    std::function<bool(bool save, QString &fileName)> ExecuteDialog;

private:
    // Change events raised inside are folded into one at the end.
    class TUpdate;
    bool saveTo(const QString &fileName, bool saveDocuments);
    bool writeFile(const QString &fileName);
    void record();
    bool namesOpenDocument(const QString &entry) const;

    QStringList FFiles;
    QString FFileName;
    QString FLastFile;
    bool FModified = false;
    bool FStored = false;
    TNotifyEvent FOnChange;
    int FUpdating = 0;
    bool FChangePending = false;
    // The last close query was answered "No".
    bool FAnsweredNo = false;
    bool FLoading = false;
};
