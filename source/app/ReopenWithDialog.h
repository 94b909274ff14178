#pragma once

#include "encodings/EncodingCandidates.h"

#include <QDialog>

class QTreeWidget;

// "Reopen With...": the likely code pages of a file, best first, each with how
// well it reads and the first lines of the file read that way.
class TdlgReopenWith : public QDialog {
    Q_OBJECT
public:
    TdlgReopenWith(QWidget *parent, const QString &fileName, const QList<Korvex::TEncodingCandidate> &candidates,
                   int currentCodepage);

    // The selected page; 0 when none is.
    int ChosenCodepage() const;
    QTreeWidget *List() const { return lvCandidates; }

private:
    QTreeWidget *lvCandidates = nullptr;
};
