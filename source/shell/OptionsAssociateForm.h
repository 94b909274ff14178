#pragma once

#include "settings/OptionsDialog.h"

#include <QList>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TQNLinkLabel;

namespace Korvex {

class TQNFileAssociate;

// "Associate": the extensions the program opens by default, its place in the
// "Open With" lists of every file and of files of unknown type. Only what the user
// changed is applied on OK; deleting an extension hands it back at once.
class TfrmOptionsAssociate : public TfrmOptions {
    Q_OBJECT
public:
    // Asks for the file "Make Backup..." writes; false when the user cancels.
    using TSaveFileAsk = std::function<bool(QWidget *owner, QString &file)>;
    explicit TfrmOptionsAssociate(QWidget *parent, TSaveFileAsk askFile = {});
    ~TfrmOptionsAssociate() override;

    void LoadPage() override;
    QString SavePage() override;
    bool StoresSettings() const override { return false; }

    void ReloadList();
    void EditExtension(bool add);
    void DeleteSelected();
    QString MakeBackup(const QString &file) const;
    TQNFileAssociate *Manager() const { return FManager.get(); }

    QLabel *lblExt;
    QListWidget *lvExt;
    QLabel *lblShared;
    QPushButton *bnAdd, *bnEdit, *bnDel, *bnSelectAll, *bnDeselectAll;
    QCheckBox *chkAllUsers, *chkAddToMenu, *chkAssocToUnknown;
    TQNLinkLabel *lnkBackup;
    QLabel *pnAccess;

private:
    struct Loaded {
        QString Ext;
        QString Description;
        bool Associated = false;
    };

    void fillList();
    void addRow(int index);
    void updateControls();
    void showShared();
    void remember();

    std::unique_ptr<TQNFileAssociate> FManager;
    TSaveFileAsk FAskFile;
    QList<Loaded> FLoaded;
    bool FLoadedContext = false;
    bool FLoadedUnknown = false;
    bool FAllUsersRecorded = false;
};

} // namespace Korvex
