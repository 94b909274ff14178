#pragma once

#include <span>

// Who may run a command. Commands with a rule of their own (Save needs CanSave, the
// line-break commands need an 8-bit code page...) start from the letter rule and add
// their condition in the window's update handler.
enum class TEnableRule {
    erAlways,    // A
    erDocument,  // D: a document is active
    erEdit,      // E: D and the document can be edited (text view, read mode off)
    erSelection, // S: E and the editor has a selection
    erNone,      // no update handler: always enabled, acts only with a document
    erOwn,       // enabled by a condition of its own (see the window's update handlers)
};

// One named command of the main window's command list.
struct TCommandDef {
    const char *Name;
    const char *Category;
    const char *Caption;
    const char *Hint;
    const char *ShortCut;  // stored text form, "" for none
    TEnableRule Rule;
    bool AutoCheck = false;
    const char *Icon = nullptr; // freedesktop icon name; shipped fallback of the same name
    int Tag = 0;
    const char *Secondary = nullptr; // further shortcuts, ";"-separated
};

// Every command in list order (the order menus, shortcut storage and the Customize
// list follow). Caption-only commands ("...Menu") name submenus and toolbars.
std::span<const TCommandDef> MainCommands();
const TCommandDef *FindCommand(const char *name);
