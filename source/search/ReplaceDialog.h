#pragma once

#include "search/SearchDialog.h"

// The replace dialog: the find dialog with a replacement text, its escape
// menu and the escape and count options; "&Replace" and "Replace &All".
class TdlgReplace : public TdlgSearch {
    Q_OBJECT
public:
    TdlgReplace(QWidget *parent, QMenu *regExpMenu, QMenu *escapeMenu, Korvex::TAppXmlStorage *history);

    TQNComboBoxMRU *cbReplaceText = nullptr;
    QToolButton *btnControlChars = nullptr;
    QCheckBox *chkEscape = nullptr;
    QCheckBox *chkReportCount = nullptr;
};
