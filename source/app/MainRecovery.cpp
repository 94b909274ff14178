// Recovery of unsaved documents after a crash, a kill or a logout.
#include "app/MainForm.h"

#include "app/ErrorLog.h"
#include "documents/RecoveryKeeper.h"
#include "documents/uEditAppIntfs.h"
#include "platform/Folders.h"
#include "platform/ProcessSignals.h"
#include "platform/Tr.h"
#include "settings/uOptions.h"

#include <QCoreApplication>
#include <QDir>

#include <Qsci/qsciscintilla.h>

using namespace Korvex;

void TfrmMain::StartRecovery()
{
    if (FEnding || FRecovery || !Options)
        return;
    Folders::CreateDataFolder();
    auto *keeper = new TRecoveryKeeper(this);
    if (!keeper->Start(Folders::DataFolder())) {
        delete keeper;
        ShowNotification(Tr("Unsaved documents cannot be kept for recovery: folder \"%1\" cannot be written.")
                             .arg(QDir::toNativeSeparators(Folders::DataFolder() + QStringLiteral("Recovery"))));
        return;
    }
    FRecovery = keeper;
    RecoveryKeeper = keeper;

    // The empty untitled document a start without files opens gives way to
    // the recovered ones.
    std::shared_ptr<IEditor> blank;
    if (EditorManager && EditorManager->GetCount() == 1) {
        const std::shared_ptr<IEditor> only = EditorManager->GetEditor(0);
        const QsciScintilla *control = only->GetEditControl();
        if (only->GetFileName().isEmpty() && control && control->length() == 0 && !control->isModified())
            blank = only;
    }
    QStringList damaged;
    const QStringList restored = keeper->RestoreOrphans(&damaged);
    if (blank && !restored.isEmpty())
        blank->Close();
    QStringList lines;
    if (!restored.isEmpty())
        lines << Tr("Recovered unsaved documents: %1").arg(restored.join(QStringLiteral(", ")));
    if (!damaged.isEmpty()) {
        lines << Tr("Damaged recovery journals were set aside: %1").arg(damaged.join(QStringLiteral(", ")));
        LogException(damaged.join(QStringLiteral(", ")), QStringLiteral("TRecoveryKeeper"));
    }
    FRecoveryNotice = lines.join(QLatin1Char('\n'));

    auto *termination = new TTerminationSignals(this);
    connect(termination, &TTerminationSignals::terminationRequested, this, [this] {
        // Shutdown or logout: no question can be answered now. The journals
        // hold every unsaved change; the next start brings them back.
        FRecovery->FlushNow();
        FRecovery->Freeze();
        FEnding = true;
        QCoreApplication::exit(0);
    });
}
