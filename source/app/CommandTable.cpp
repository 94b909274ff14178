#include "app/CommandTable.h"

#include <cstring>

namespace {

using R = TEnableRule;
constexpr R A = R::erAlways, D = R::erDocument, E = R::erEdit, S = R::erSelection, N = R::erNone,
            O = R::erOwn;

constexpr int Tag(int target, int source) { return target * 65536 + source; }

const TCommandDef Commands[] = {
    // File
    {"acFileMenu", "File", "&File", "", "", A},
    {"acFileNewMenu", "File", "New", "", "", A},
    {"acFileNew", "File", "&New", "Create a new document", "Ctrl+N", A, false, "document-new"},
    {"acFileNewWindow", "File", "New &Window", "Start another Korvex window", "", A, false, "window-new"},
    // Listed before View As Text, which shares its shortcut.
    {"acWindowNew", "Window", "&New Window", "Open another window on this document", "Ctrl+T", O, false,
     "window-new"},
    {"acFileOpen", "File", "&Open...", "Open a file", "Ctrl+O", A, false, "document-open"},
    {"acFileHistoryMenu", "File", "History", "", "", A},
    {"acFileMRUClear", "File", "&Clear History", "Clear the list of recent files", "", A, false, "edit-clear"},
    {"acFileSave", "File", "&Save", "Save the document", "Ctrl+S", O, false, "document-save"},
    {"acFileSaveAs", "File", "Save &As...", "Save the document under a new name", "", D, false, "document-save-as"},
    {"acFileSaveAll", "File", "Save All", "Save all documents", "Ctrl+Shift+S", D},
    {"acWindowClose", "File", "C&lose", "Close the document", "Ctrl+W", O, false, "document-close"},
    {"acWindowCloseAll", "File", "Close All", "Close all documents", "", D},
    {"acFileExit", "File", "E&xit", "Quit Korvex", "Alt+F4", A, false, "application-exit"},

    // Edit
    {"acEditMenu", "Edit", "&Edit", "", "", A},
    {"acEditUndo", "Edit", "&Undo", "Undo the last change", "Ctrl+Z", O, false, "edit-undo"},
    {"acEditRedo", "Edit", "&Redo", "Redo the last undone change", "Ctrl+Shift+Z", O, false, "edit-redo"},
    {"acEditCut", "Edit", "Cu&t", "Cut the selection to the clipboard", "Ctrl+X", S, false, "edit-cut"},
    {"acEditCopy", "Edit", "&Copy", "Copy the selection to the clipboard", "Ctrl+C", S, false, "edit-copy"},
    {"acEditPaste", "Edit", "&Paste", "Paste from the clipboard", "Ctrl+V", E, false, "edit-paste"},
    {"acEditSelectAll", "Edit", "Se&lect All", "Select the whole text", "Ctrl+A", D, false, "edit-select-all"},
    {"acFormatMenu", "Format", "&Format", "", "", A, false, "format-text-bold"},
    {"acFormatUpCase", "Format", "&Upper Case", "Convert to upper case", "", E},
    {"acFormatLoCase", "Format", "&Lower Case", "Convert to lower case", "", E},
    {"acFormatCyr2Lat", "Format", "Cyr -> Lat", "Retype Cyrillic text typed in the wrong layout as Latin", "", E},
    {"acFormatLat2Cyr", "Format", "Lat -> Cyr", "Retype Latin text typed in the wrong layout as Cyrillic", "", E},
    {"acFormatRepareLastWord", "Format", "Repare Last Word", "Retype the word before the caret in the other layout",
     "Alt+Backspace", E},
    {"acInsertMenu", "Insert", "&Insert", "", "", A, false, "insert-text"},
    {"acInsertDateTime", "Insert", "&Date\\time", "Insert the current date and time", "Ctrl+F5", E, false,
     "x-office-calendar"},
    {"acInsertWinColor", "Insert", "&RGB Color...", "Choose a colour and insert its value as $BBGGRR", "", E, false,
     "color-select"},
    {"acBlockMenu", "Block", "&Block", "", "", A, false, "format-indent-more"},
    {"acBlockIncIndent", "Block", "&Increase Indent", "Indent the selected lines", "Ctrl+Shift+I", E, false,
     "format-indent-more"},
    {"acBlockDecIndent", "Block", "&Decrease Indent", "Unindent the selected lines", "Ctrl+Shift+U", E, false,
     "format-indent-less"},
    {"acBlockSelectToToken", "Block", "Select To Token", "Select up to the matching bracket", "Ctrl+Alt+Left", N},
    {"acEncodingMenu", "Encoding", "&Encoding", "", "", A, false, "preferences-desktop-locale"},
    {"acEncodingWin2Dos", "Encoding", "Windows 1251 -> DOS (OEM)", "Recode from Windows 1251 to DOS 866", "", E, false,
     nullptr, Tag(866, 1251)},
    {"acEncodingWin2Koi", "Encoding", "Windows 1251 -> KOI8-R", "Recode from Windows 1251 to KOI8-R", "", E, false,
     nullptr, Tag(20866, 1251)},
    {"acEncodingDos2Win", "Encoding", "DOS (OEM) -> Windows 1251", "Recode from DOS 866 to Windows 1251", "", E, false,
     nullptr, Tag(1251, 866)},
    {"acEncodingDos2Koi", "Encoding", "DOS (OEM) -> KOI8-R", "Recode from DOS 866 to KOI8-R", "", E, false, nullptr,
     Tag(20866, 866)},
    {"acEncodingKoi2Win", "Encoding", "KOI8-R -> Windows 1251", "Recode from KOI8-R to Windows 1251", "", E, false,
     nullptr, Tag(1251, 20866)},
    {"acEncodingKoi2Dos", "Encoding", "KOI8-R -> DOS (OEM)", "Recode from KOI8-R to DOS 866", "", E, false, nullptr,
     Tag(866, 20866)},
    {"acEncodingCustom", "Encoding", "&Other...", "Recode from one code page to another", "", E},
    {"acEncodingRus2Translit", "Encoding", "RUS -> Translit", "Transliterate Cyrillic to Latin", "", E},
    {"acEncodingTranslit2Rus", "Encoding", "Translit -> RUS", "Turn transliterated text back into Cyrillic", "", E},
    {"acLineBreakMenu", "Linebreak", "Li&nebreak", "", "", A, false, "format-justify-left"},
    {"acLineBreakWin", "Linebreak", "Windows", "CrLf", "", O},
    {"acLineBreakNix", "Linebreak", "Unix", "Lf", "", O},
    {"acLineBreakMac", "Linebreak", "Mac", "Cr", "", O},

    // Search
    {"acSearchMenu", "Search", "&Search", "", "", A},
    {"acSearchIncremental", "Search", "Incremental Search", "Search while typing", "Ctrl+Shift+F", D, false,
     "edit-find"},
    {"acSearchGotoMatchToken", "Search", "Goto Match Token", "Go to the matching bracket", "Ctrl+Alt+Right", N},

    // View
    {"acViewMenu", "View", "&View", "", "", A},
    {"acViewToolbarMenu", "View", "&Toolbars", "", "", A},
    {"acVisibleStandart", "Visible", "Standart", "Show or hide the Standart toolbar", "", A, true},
    {"acVisibleEdit", "Visible", "Edit", "Show or hide the Edit toolbar", "", A, true},
    {"acVisibleView", "Visible", "View", "Show or hide the View toolbar", "", A, true},
    {"acVisibleHTML", "Visible", "HTML", "Show or hide the HTML toolbar", "", A, true},
    {"acVisibleBrowse", "Visible", "Browse", "Show or hide the Browse toolbar", "", A, true},
    {"acVisibleStatusBar", "Visible", "Status Bar", "Show or hide the status bar", "", A, true},
    {"acViewThemesMenu", "View", "Themes", "", "", A},
    {"acViewDefTheme", "View", "&Default", "Use the built-in colours and font", "", A},
    {"acViewAsText", "View", "View As &Text", "Show the text editor", "Ctrl+T", D, false, "text-x-generic"},
    {"acViewAsHTML", "View", "View As &HTML", "Show the document as a web page", "Ctrl+H", D, false, "text-html"},
    {"acViewReadMode", "View", "&Read Mode", "Read without a caret; typing is ignored", "F10", D, false,
     "document-properties"},
    {"acViewIncFont", "View", "&Increase Font", "Make the editor font larger", "Ctrl+Num +", O, false, "zoom-in", 0,
     "Ctrl+="},
    {"acViewDecFont", "View", "&Decrease Font", "Make the editor font smaller", "Ctrl+Num -", O, false, "zoom-out", 0,
     "Ctrl+-"},
    {"acViewWordWrap", "View", "&Word Wrap", "Wrap long lines", "", D, true, "format-justify-fill"},
    {"acViewAllChars", "View", "Show Whitespa&ce", "Show spaces, tabs and line breaks", "F12", O, true,
     "format-text-direction-ltr"},
    {"acViewLineNumbers", "View", "Line &Numbers", "Show or hide the line numbers", "", A, true},
    {"acViewTopMost", "View", "Topmost &Window", "Keep the window above the others", "F11", A, true,
     "go-top"},
    {"acViewHighlightersMenu", "View", "Highlight", "", "", D},
    {"acViewDefHighlighter", "View", "&Default", "No syntax highlighting", "", D},
    {"acViewLangMenu", "View", "&Language", "", "", A},

    // HTML
    {"acHTMLMenu", "HTML", "&HTML", "", "", A},
    {"acHTMLColor", "HTML", "Color...", "Insert a colour as #rrggbb", "", E, false, "color-select"},

    // Favorites
    {"acFavMenu", "Favorites", "&Favorites", "", "", A, false, "emblem-favorite"},
    {"acFavClear", "Favorites", "&Clear", "Clear Favorites", "", O, false, "edit-clear"},

    // Service
    {"acServiceMenu", "Service", "Servi&ce", "", "", A},
    {"acServiceEncrypt", "Service", "&Encrypt...", "Encrypt or decrypt text with a password", "F6", E, false,
     "security-high"},
    {"acVisibleService", "Visible", "Service", "Show or hide the Service toolbar", "", A, true},

    // Window
    {"acWindowMenu", "Window", "&Window", "", "", A},
    {"acWindowsCloseAllOtherPages", "Window", "Close All Other Files", "Close every document but this one", "", D},
    {"acWindowCascade", "Window", "&Cascade", "Cascade the document windows", "", O},
    {"acWindowTileHorizontal", "Window", "Tile &Horizontally", "Tile the document windows one above another", "", O},
    {"acWindowTileVertical", "Window", "&Tile Vertically", "Tile the document windows side by side", "", O},
    {"acWindowMinimizeAll", "Window", "&Minimize All", "Minimize every document window", "", O},
    {"acWindowArrange", "Window", "&Arrange", "Line up the minimized document windows", "", O},
    {"acWindowNext", "Window", "&Next", "Go to the next document", "Ctrl+Tab", O, false, "go-next"},
    {"acWindowPrev", "Window", "&Prev", "Go to the previous document", "Ctrl+Shift+Tab", O, false, "go-previous"},

    // Help
    {"acHelpMenu", "Help", "Hel&p", "", "", A},
    {"acHelpFileType", "Help", "Help for Current Filetype...", "Help on the word at the caret", "F1", O, false,
     "help-contents"},
    {"acHelpChangeLog", "Help", "Change Log...", "Show what changed in each version", "", A, false,
     "text-x-generic"},

    // Browse
    {"acBrowseMenu", "Browse", "Browse", "", "", A},
    {"acBrowseBack", "Browse", "Back", "Go back", "", O, false, "go-previous"},
    {"acBrowseForward", "Browse", "Forward", "Go forward", "", O, false, "go-next"},
    {"acBrowseHome", "Browse", "Home", "Go to the document's own page", "", O, false, "go-home"},
};

} // namespace

std::span<const TCommandDef> MainCommands()
{
    return Commands;
}

const TCommandDef *FindCommand(const char *name)
{
    for (const TCommandDef &def : Commands)
        if (std::strcmp(def.Name, name) == 0)
            return &def;
    return nullptr;
}
