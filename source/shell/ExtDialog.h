#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Korvex {

class TQNFileAssociate;

// "Extension Options": the extension to add (or the one edited) and the
// description of its type. The description can be changed only for a type of our
// own; a type of the shared database keeps its own, shown with the extensions
// that share it. OK stays off while the extension is refused or already listed.
class TdlgExt : public QDialog {
    Q_OBJECT
public:
    // edit: the extension is fixed (the item is edited, not added).
    TdlgExt(QWidget *parent, const TQNFileAssociate *manager, bool edit);

    QString Extension() const; // with its leading dot
    void SetExtension(const QString &ext);
    QString Description() const;
    void SetDescription(const QString &text);

    QLineEdit *cbExt;
    QLineEdit *cbDescr;
    QLabel *lblType;
    QLabel *lblWarning;
    QPushButton *bnOK;

private:
    void extensionChanged();

    const TQNFileAssociate *FManager;
    bool FEdit;
};

} // namespace Korvex
