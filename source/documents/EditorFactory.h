#pragma once

#include "documents/uEditAppIntfs.h"

#include <QList>

// The document manager: the list of open documents in order of creation, and the
// one way every file is opened. Reached through EditorManager.
class TEditorFactory final : public IEditorManager {
public:
    std::shared_ptr<IEditor> CreateEditor(QWidget *owner, const QString &fileName, bool asTemplate) override;
    void PrepareEditor(const QString &fileName, const std::shared_ptr<IEditor> &editor) override;
    void RemoveEditor(const std::shared_ptr<IEditor> &editor) override;
    void ShowOptions() override;
    void ApplyOptionsToAll() override;
    bool CanCloseAll() override;
    void CloseAll() override;
    void CloseOthers() override;
    void SaveAll() override;
    void ActivateNext() override;
    void ActivatePrev() override;
    bool CanActivateOther() const override { return FEditors.size() > 1; }
    int GetCount() const override { return int(FEditors.size()); }
    std::shared_ptr<IEditor> GetEditor(int index) const override;
    bool IsLocked() const override { return FLocked; }
    void SetLocked(bool locked) override;
    bool OpenFile(const QString &fileName, TCodepage codepage, bool asTemplate) override;
    bool OpenFileAuto(const QString &fileName) override;
    int IndexOfTitle(const QString &name) const override;

    // A name as given on a command line or in a list: surrounding double quotes
    // removed, doubled quotes inside made single.
    static QString Unquote(const QString &name);
    // Position of the open document showing this file (compared after resolving
    // links and relative parts), or -1.
    int IndexOfFile(const QString &fileName) const;
    // Whether two names lead to the same file, compared the same way.
    static bool SameFile(const QString &a, const QString &b);

private:
    int indexOfActive() const;

    QList<std::shared_ptr<IEditor>> FEditors;
    bool FLocked = false;
};

// Creates the manager and stores it in EditorManager (program start).
void InitializeEditorManager();
