#include "app/MainForm.h"

#include "app/Actions.h"
#include "app/CommandModule.h"
#include "app/Startup.h"
#include "app/Translation.h"
#include "documents/EditorForm.h"
#include "documents/RecoveryKeeper.h"
#include "documents/uEditAppIntfs.h"
#include "encodings/CodepageList.h"
#include "filetypes/FileTypeModule.h"
#include "marks/HistoryLists.h"
#include "platform/Folders.h"
#include "settings/AppXmlStorage.h"
#include "settings/DataFolderMove.h"
#include "settings/uOptions.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>

using namespace Korvex;

// The part of the window's creation that reads the settings and may end the
// instance: data folder, options.xml, the single-instance hand-over, file types,
// theme, layout; the rest of the start-up runs once the event loop is going.
void TfrmMain::formCreate()
{
    if (!Options)
        return; // a bare window without settings (some tests build one)
    Folders::CreateDataFolder();
    TAppXmlStorage *xml = FCom->asXML();
    xml->SetFileName(Folders::DataFolder() + QStringLiteral("options.xml"));
    FCom->asMRU()->SetFileName(Folders::DataFolder() + QStringLiteral("mru.xml"));
    for (TAppXmlStorage *storage : {xml, FCom->asMRU()})
        if (!storage->Reload() && storage->HoldsDamagedFile())
            reportDamagedSettings(storage);
    Options->LoadSettings(*xml);

    FInstance = StartSingleInstance(Options->App.OneInstance, this);
    if (!FInstance) {
        FEnding = true;
        return;
    }
    connect(FInstance, &TSingleInstance::OpenFilesRequested, this, [this](const QList<TLocationRec> &files) {
        OpenCommandLineFiles(files);
        BringProgramToFront();
    });

    BuildLanguageMenu();
    FCom->FileTypes()->OnDamaged = [this](const QString &text) { reportDamage(text); };
    FCom->FileTypes()->LoadFileTypes();
    FCom->FileTypes()->SetUpTheme(FThemesMenu, Options->App.Theme);
    RestoreLayout();
    FCom->LoadLists(Folders::DataFolder());
    ApplyInterfaceType();
    ApplyTopMost();
    UpdateTabBarVisibility();
    FDeferredPending = true;
    QTimer::singleShot(0, this, [this] {
        // A shown window waits for its first paint (eventFilter); one never shown,
        // or already painted, goes on at once. Should no paint come (a minimised
        // start), the work is not put off for ever.
        if (!isVisible() || FPainted)
            deferredStartup();
        else
            QTimer::singleShot(1000, this, &TfrmMain::deferredStartup);
    });
}

void TfrmMain::notePaint()
{
    FPainted = true;
    if (FDeferredPending)
        QTimer::singleShot(0, this, &TfrmMain::deferredStartup);
}

namespace {

// Names of existing files compare after resolving links; others as clean paths.
bool SameFile(const QString &a, const QString &b)
{
    const auto key = [](const QString &name) {
        const QFileInfo info(name);
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    return !a.isEmpty() && key(a) == key(b);
}

} // namespace

void TfrmMain::OpenCommandLineFiles(const QList<TLocationRec> &files)
{
    if (!EditorManager)
        return;
    for (const TLocationRec &file : files) {
        if (file.FileName.isEmpty()) {
            EditorManager->OpenFileAuto(QString());
            continue;
        }
        if (QFileInfo::exists(file.FileName))
            EditorManager->OpenFileAuto(file.FileName);
        else
            EditorManager->OpenNewFile(file.FileName);
        // Only the document of this very file goes to the place: a name that
        // could not be opened leaves another document active.
        if (file.Line > 0 && ActiveEditor && SameFile(ActiveEditor->GetFileName(), file.FileName)) {
            // A named line starts at its first column, whatever place the
            // file's history gave it.
            TLocationRec place = file;
            if (place.Column <= 0)
                place.Column = 1;
            ActiveEditor->GotoLocation(place);
        }
    }
    if (files.isEmpty() || EditorManager->GetCount() == 0)
        EditorManager->OpenFileAuto(QString());
}

// The slower part of the start, once the window is on the screen, in this order:
// recent menus, the active document's place, shortcuts, run-time menus, code
// pages and their choices, the active document's code-page name and status, the
// move to the per-user data folder. Runs once.
void TfrmMain::deferredStartup()
{
    if (FEnding || !FDeferredPending)
        return;
    FDeferredPending = false;
    QElapsedTimer took;
    took.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Documents opened before this point took their remembered place when they
    // loaded (the lists are read with the window); restoring again here would
    // undo a place named on the command line.
    RebuildRecentMenus();
    FCom->FileTypes()->WriteFirstStartCopy();
    FCom->LoadShortcuts(alMain);
    RebuildTemplatesMenu();
    RebuildHighlightersMenu();
    FCom->LoadHtmlTemplates();
    BuildCodepageList();
    FCom->BuildEncodingChoices();
    if (ActiveEditor) {
        // Its code page gets its name now that the list is built.
        ActiveEditor->SetCodepage(ActiveEditor->GetCodepage());
        ActiveEditor->UpdateStatus();
    }
    if (Options && !Folders::IsPerUserDataFolder()) {
        TDataFolderMove move;
        move.Options = Options;
        move.OptionsStorage = FCom->asXML();
        move.MruStorage = FCom->asMRU();
        move.SaveFileTypes = [this] { FCom->FileTypes()->SaveFileTypes(); };
        move.LoadAutocorrect = [this] { FCom->LoadAutocorrect(); };
        move.SaveAutocorrect = [this] { FCom->SaveAutocorrect(); };
        MoveDataFolderToPerUser(move);
    }
    applySpellOptions();
    UpdateCommands();
    FDeferredStartupMs = took.nsecsElapsed() / 1e6;
    emit DeferredStartupDone();
}

// Closing, once every document and the project agreed: remember how the active
// document window was shown, close the documents (what they record on closing is
// written now, not lost with the window), then placement, layout and settings go
// to options.xml.
void TfrmMain::formDestroy()
{
    if (FEnding)
        return;
    if (Options && ActiveEditor)
        if (QMdiSubWindow *sub = FMdiArea->activeSubWindow())
            Options->App.FormState = sub->isMaximized()   ? TWindowState::wsMaximized
                                     : sub->isMinimized() ? TWindowState::wsMinimized
                                                          : TWindowState::wsNormal;
    finishSession();
    closeAllDocumentsWithoutQuery();
    if (FRecovery)
        FRecovery->EndCleanly();
    if (!Options)
        return;
    Folders::CreateDataFolder();
    hideOutputPanels();
    SaveLayout();
    const QString problems = storeSettings();
    if (!problems.isEmpty())
        qWarning("%s", qPrintable(problems));
}

QString TfrmMain::storeSettings()
{
    Folders::CreateDataFolder();
    Options->SaveSettings(*FCom->asXML());
    QStringList problems;
    for (TAppXmlStorage *storage : {FCom->asXML(), FCom->asMRU()}) {
        const WriteResult written = storage->Flush();
        if (!written.ok)
            problems << QStringLiteral("\"%1\": %2").arg(storage->FileName(), written.error);
    }
    return problems.join('\n');
}

// A damaged settings file is copied aside at once, so the notification can say
// where, and the values read before the damage stay in use.
void TfrmMain::reportDamagedSettings(TAppXmlStorage *storage)
{
    const WriteResult kept = storage->KeepDamagedCopy();
    QString text = Translate(QStringLiteral("Settings file \"%1\" is damaged: the settings read before the damage "
                                            "are kept, the rest are reset."))
                       .arg(QDir::toNativeSeparators(storage->FileName()));
    text += QLatin1Char(' ')
        + (kept.ok ? Translate(QStringLiteral("The damaged file is saved as \"%1\"."))
                         .arg(QDir::toNativeSeparators(storage->DamagedCopy()))
                   : kept.error);
    reportDamage(text);
}

// Damage found while starting (settings, file types, theme) is told in one
// notification once the window shows, rather than one balloon hiding the other.
void TfrmMain::reportDamage(const QString &text)
{
    if (FDamageReports.isEmpty())
        QTimer::singleShot(0, this, [this] {
            ShowNotification(FDamageReports.join(QLatin1Char('\n')));
            FDamageReports.clear();
        });
    FDamageReports << text;
}

// Every document already answered its save question: close them, last to first, without asking again.
void TfrmMain::closeAllDocumentsWithoutQuery()
{
    if (!EditorManager)
        return;
    const bool wasLocked = EditorManager->IsLocked();
    EditorManager->SetLocked(true);
    const THistoryBatch batch(FCom->Lists());
    for (int i = EditorManager->GetCount() - 1; i >= 0; --i)
        if (const auto editor = EditorManager->GetEditor(i); editor && editor->GetForm())
            editor->GetForm()->CloseWithoutQuery();
    EditorManager->SetLocked(wasLocked);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    const QStringList names = DroppedFileNames(event->mimeData());
    if (names.isEmpty() || !EditorManager)
        return;
    event->acceptProposedAction();
    for (const QString &name : names)
        EditorManager->OpenFileAuto(name);
}
