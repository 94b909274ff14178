#pragma once

#include "app/UntitledNumbers.h"

#include <QObject>

// The components and services that several windows share: untitled numbers, the
// file dialogs with their code-page choice, shortcut storage, the insert menus of
// search fields and the recent lists. One instance, owned by the main window.
class TdmCom : public QObject {
    Q_OBJECT
public:
    explicit TdmCom(QObject *parent = nullptr);
    ~TdmCom() override;

    // Untitled documents are numbered from 1; the lowest free number is reused.
    int AllocateUntitledNumber() { return FUntitled.Allocate(); }
    void ReleaseUntitledNumber(int number) { FUntitled.Release(number); }

private:
    TUntitledNumbers FUntitled;
};

// The one command module while the main window exists.
inline TdmCom *dmCom = nullptr;
