#include "documents/DocumentOptions.h"

#include "settings/uOptions.h"

// Without a settings object (tools, tests) the built-in defaults apply.
namespace Korvex::DocumentOptions {

bool WordWrap() { return Options && Options->Editor.WordWrap(); }

bool ViewAllChars() { return Options && Options->Editor.ViewAllChars(); }

bool SingleDocumentInterface() { return Options && Options->App.IntType == TInterfaceType::itSDI; }

bool AutoCodepage() { return Options && Options->Codepage.Auto; }

Qt::WindowState FirstWindowState()
{
    if (!Options)
        return Qt::WindowMaximized;
    switch (Options->App.FormState) {
    case TWindowState::wsMaximized: return Qt::WindowMaximized;
    case TWindowState::wsMinimized: return Qt::WindowMinimized;
    default: return Qt::WindowNoState;
    }
}

QString DateTimeFormat() { return Options ? Options->Editor.DateTimeFormat : QString(); }

TFileChangedAction FileNotifyType()
{
    return Options ? Options->App.FileNotifyType : TFileChangedAction::fcaDisabled;
}

} // namespace Korvex::DocumentOptions
