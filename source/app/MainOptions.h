#pragma once

#include <QString>
#include <QStringList>

// The settings the main window and command module read and write, in one place so
// that they follow the settings object without every file knowing its layout.
namespace Korvex::MainOptions {

bool AlwaysShowTabs();
void SetAlwaysShowTabs(bool on);
bool SingleDocumentInterface();
void SetSingleDocumentInterface(bool on);
bool TopMost();
void SetTopMost(bool on);
bool ShowToolbarHints();
bool WordWrap();
void SetWordWrap(bool on);
bool ViewAllChars();
void SetViewAllChars(bool on);
int Language();
void SetLanguage(int id);
// Code page selected in the open dialog; 0 selects the first choice.
int DefaultCodepage();
QStringList CodepageUserList();

} // namespace Korvex::MainOptions
