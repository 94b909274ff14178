/*
 * Thin accessors over the global Options settings object. Each reads or writes one setting in its
 * section (App, Customize, Editor or Codepage), so callers need not know that layout. Getters give
 * false, 0 or an empty list when Options is null, and setters then do nothing.
 */
#include "app/MainOptions.h"

#include "settings/uOptions.h"

// Without a settings object (a window made by a test on its own) the defaults hold.
namespace Korvex::MainOptions {

bool AlwaysShowTabs() { return Options && Options->App.AlwaysShowTabs(); }
void SetAlwaysShowTabs(bool on)
{
    if (Options)
        Options->App.SetAlwaysShowTabs(on);
}
// Reads true only for itSDI; the setter writes itMDI for false, so any other stored interface type
// is replaced.
bool SingleDocumentInterface() { return Options && Options->App.IntType == TInterfaceType::itSDI; }
void SetSingleDocumentInterface(bool on)
{
    if (Options)
        Options->App.IntType = on ? TInterfaceType::itSDI : TInterfaceType::itMDI;
}
bool ShowToolbarHints() { return Options && Options->Customize.ShowHints(); }
bool TopMost() { return Options && Options->App.TopMost(); }
void SetTopMost(bool on)
{
    if (Options)
        Options->App.SetTopMost(on);
}
bool WordWrap() { return Options && Options->Editor.WordWrap(); }
void SetWordWrap(bool on)
{
    if (Options)
        Options->Editor.SetWordWrap(on);
}
bool ViewAllChars() { return Options && Options->Editor.ViewAllChars(); }
void SetViewAllChars(bool on)
{
    if (Options)
        Options->Editor.SetViewAllChars(on);
}
// Language id 0 is returned when there are no settings.
int Language() { return Options ? Options->App.Language : 0; }
void SetLanguage(int id)
{
    if (Options)
        Options->App.Language = id;
}
int DefaultCodepage() { return Options ? Options->Codepage.Default : 0; }
QStringList CodepageUserList() { return Options ? Options->Codepage.UserList : QStringList(); }

} // namespace Korvex::MainOptions
