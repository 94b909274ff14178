#pragma once

#include "search/QNCombosMRU.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

// The Find in Files dialog: what to search for, where, how, and how to list the
// results. It checks the pattern, the mask and the folder before it closes with
// OK, so a search never starts on input that cannot work.
class TdlgFindInFiles : public QDialog {
    Q_OBJECT
public:
    explicit TdlgFindInFiles(QWidget *parent = nullptr);
    ~TdlgFindInFiles() override;

    // Expands the macros of a folder text ("<@filepath>"...); the text as it is
    // when not set.
    std::function<QString(const QString &)> ExpandFolder;
    // Whether "Search all &open files" and "Search all files in &project" can be
    // chosen; set before the dialog shows.
    void SetWhereEnabled(bool project, bool open);

    // The mask as read back: "*.*" when the box is empty.
    QString Mask() const;
    // The folder as typed (macros kept) and its expansion.
    QString FolderText() const;
    QString ExpandedFolder() const;
    // The error shown for the last refused OK; empty when none.
    QString ErrorText() const;

    TQNComboBoxMRU *cbSearchText;
    QToolButton *bnRegExp;
    QRadioButton *rbDir, *rbProject, *rbOpen;
    QCheckBox *chkCaseSensitive, *chkWholeWords, *chkRegExp, *chkAnyLayout;
    QCheckBox *chkNewTab, *chkGroup;
    QLabel *lblMask, *lblFolder;
    TQNComboBoxMRU *cbMask, *cbFolder;
    QToolButton *bnMask, *bnStdFolder;
    QPushButton *bnFolder;
    QCheckBox *chkRecursive;
    QMenu *popMask;
    QPushButton *bnOK, *bnCancel;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void whereChanged();
    void browseFolder();
    void showError(const QString &text, QWidget *field);
    void fillMaskMenu();

    QLabel *lblError;
};
