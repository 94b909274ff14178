/*
 * Holds the main window's command definitions in one static array and offers two ways in: the
 * whole array in row order, or one row looked up by name. Each row is aggregate-initialised in
 * TCommandDef's field order (Name, Category, Caption, Hint, ShortCut, Rule, AutoCheck, Icon, Tag,
 * Secondary). A row that stops early therefore leaves AutoCheck false, Icon null, Tag zero and
 * Secondary null. The one-letter rule constants and the Tag helper exist only to keep rows short.
 * The array is never written after it is built, so both functions read the same data on every
 * call.
 */
#include "app/CommandTable.h"

#include <cstring>

namespace {

using R = TEnableRule;
// Short aliases so that the Rule column of each row stays one letter wide. All six are used
// somewhere in the table; S, for instance, appears only on Cut and Copy. A rule added to
// TEnableRule needs an alias here only if rows are to name it by letter.
constexpr R A = R::erAlways, D = R::erDocument, E = R::erEdit, S = R::erSelection, N = R::erNone,
            O = R::erOwn;

// Packs two numbers into one int: the target times 65536 plus the source, so the source occupies
// the low 16 bits and the target the bits above. For the Windows 1251 to DOS 866 row, Tag(866,
// 1251) gives 866 * 65536 + 1251 = 56755427. The split holds only while the source stays below
// 65536. The product fits an int only while the target stays below 32768; the largest target used,
// 20866, gives 1367475427. Being constexpr, every tag is worked out at compile time.
constexpr int Tag(int target, int source) { return target * 65536 + source; }

// The command table. The // headings are not data, and a row's Category is independent of its
// position: acVisibleService sits among the Service rows but carries the Visible category. Every
// "...Menu" row except acServiceRunOptionsMenu has an empty hint and shortcut. ShortCut holds one
// key in text form, and further keys go in the last field, which only the two font-size rows use.
// The Calc and Encoding rows spell out nullptr for Icon only to reach Tag. A doubled backslash, as
// in &Date\\time, is a C escape for one backslash, and & marks the mnemonic letter.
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
    {"acFileExportMenu", "File", "Export", "", "", A},
    {"acFileExpHex2Bin", "File", "Export HEX to Binary...",
     "Write the hexadecimal digits of the selection or the text as a binary file", "", D},
    {"acFileSendMail", "File", "Send &Mail...", "Send the selection or the text as a new mail", "", D},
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
    {"acInsertBinaryText", "Insert", "Insert Binary as HEX...", "Insert a file's bytes as hexadecimal digits", "", E},
    {"acBlockMenu", "Block", "&Block", "", "", A, false, "format-indent-more"},
    {"acBlockIncIndent", "Block", "&Increase Indent", "Indent the selected lines", "Ctrl+Shift+I", E, false,
     "format-indent-more"},
    {"acBlockDecIndent", "Block", "&Decrease Indent", "Unindent the selected lines", "Ctrl+Shift+U", E, false,
     "format-indent-less"},
    {"acBlockSpacesToTabs", "Block", "Spaces to Tabs", "Turn runs of blanks into tabs", "", E},
    {"acBlockTabsToSpaces", "Block", "Tabs to Spaces", "Turn tabs into blanks", "", E},
    {"acBlockLeadingSpacesToTabs", "Block", "Leading Spaces to Tabs", "Turn the blanks that start lines into tabs", "",
     E},
    {"acBlockLeadingTabsToSpaces", "Block", "Leading Tabs to Spaces", "Turn the tabs that start lines into blanks", "",
     E},
    {"acBlockSort", "Block", "Sort...", "Sort the selected lines", "", E},
    {"acBlockComment", "Block", "&Comment\\Uncomment", "Comment or uncomment the selected lines", "Ctrl+\\", E},
    {"acBlockCommentOnly", "Block", "Comment", "Comment the selected lines", "Shift+Alt+C", E},
    {"acBlockUncommentOnly", "Block", "Uncomment", "Uncomment the selected lines", "Shift+Alt+U", E},
    {"acBlockSelectToToken", "Block", "Select To Token", "Select up to the matching bracket", "Ctrl+Alt+Left", N},
    {"acCalcMenu", "Calculate", "&Calculate", "", "", A},
    {"acCalcDec2Bin", "Calculate", "DEC -> BIN", "Convert the selected numbers", "", E, false, nullptr, Tag(3, 1)},
    {"acCalcDec2Oct", "Calculate", "DEC -> OCT", "Convert the selected numbers", "", E, false, nullptr, Tag(2, 1)},
    {"acCalcDec2Hex", "Calculate", "DEC -> HEX", "Convert the selected numbers", "", E, false, nullptr, Tag(0, 1)},
    {"acCalcBin2Oct", "Calculate", "BIN -> OCT", "Convert the selected numbers", "", E, false, nullptr, Tag(2, 3)},
    {"acCalcBin2Dec", "Calculate", "BIN -> DEC", "Convert the selected numbers", "", E, false, nullptr, Tag(1, 3)},
    {"acCalcBin2Hex", "Calculate", "BIN -> HEX", "Convert the selected numbers", "", E, false, nullptr, Tag(0, 3)},
    {"acCalcOct2Bin", "Calculate", "OCT -> BIN", "Convert the selected numbers", "", E, false, nullptr, Tag(3, 2)},
    {"acCalcOct2Dec", "Calculate", "OCT -> DEC", "Convert the selected numbers", "", E, false, nullptr, Tag(1, 2)},
    {"acCalcOct2Hex", "Calculate", "OCT -> HEX", "Convert the selected numbers", "", E, false, nullptr, Tag(0, 2)},
    {"acCalcHex2Bin", "Calculate", "HEX -> BIN", "Convert the selected numbers", "", E, false, nullptr, Tag(3, 0)},
    {"acCalcHex2Oct", "Calculate", "HEX -> OCT", "Convert the selected numbers", "", E, false, nullptr, Tag(2, 0)},
    {"acCalcHex2Dec", "Calculate", "HEX -> DEC", "Convert the selected numbers", "", E, false, nullptr, Tag(1, 0)},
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
    {"acEditInsertFromFile", "Edit", "Insert &From File...", "Insert the text of a file at the caret", "", E},

    // Search
    {"acSearchMenu", "Search", "&Search", "", "", A},
    {"acSearcFirst", "Search", "&Find...", "Find text in the document", "Ctrl+F", D, false, "edit-find"},
    {"acSearchReplace", "Search", "&Replace...", "Replace text in the document", "Ctrl+R", E, false,
     "edit-find-replace"},
    {"acSearchNext", "Search", "Find &Next", "Find the next occurrence", "F3", D, false, "go-down-search"},
    {"acSearchPrev", "Search", "Find &Prev", "Find the previous occurrence", "Ctrl+F3", D, false, "go-up-search"},
    {"acSearchIncremental", "Search", "Incremental Search", "Search while typing", "Ctrl+Shift+F", D, false,
     "edit-find"},
    {"acSearchFastNext", "Search", "Fast Search Next", "Find the word at the caret further on", "Ctrl+Alt+Down", D},
    {"acSearchFastPrev", "Search", "Fast Search Previos", "Find the word at the caret further back", "Ctrl+Alt+Up",
     D},
    {"acSearchGoto", "Search", "&Goto...", "Go to a line, column or character", "Ctrl+G", D},
    {"acSearchGotoMatchToken", "Search", "Goto Match Token", "Go to the matching bracket", "Ctrl+Alt+Right", N},
    {"acSearchFindInFiles", "Search", "Find in Files...", "Search for a text in many files", "Alt+F7", A},

    // View
    {"acViewMenu", "View", "&View", "", "", A},
    {"acViewToolbarMenu", "View", "&Toolbars", "", "", A},
    {"acVisibleStandart", "Visible", "Standart", "Show or hide the Standart toolbar", "", A, true},
    {"acVisibleEdit", "Visible", "Edit", "Show or hide the Edit toolbar", "", A, true},
    {"acVisibleView", "Visible", "View", "Show or hide the View toolbar", "", A, true},
    {"acVisibleHTML", "Visible", "HTML", "Show or hide the HTML toolbar", "", A, true},
    {"acVisibleBrowse", "Visible", "Browse", "Show or hide the Browse toolbar", "", A, true},
    {"acVisibleSearch", "Visible", "Search Result", "Show or hide the Search Result panel", "", A, true},
    {"acVisibleOutput", "Visible", "Console Output", "Show or hide the Console Output panel", "", A, true},
    {"acVisibleProject", "Visible", "Project", "Show or hide the Project panel", "", A, true, "view-list-tree"},
    {"acVisibleExplorer", "Visible", "Explorer", "Show or hide the Explorer panel", "", A, true, "system-file-manager"},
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
    {"acViewOptions", "View", "&Options...", "Change the settings", "F8", A, false, "preferences-system"},

    // HTML
    {"acHTMLMenu", "HTML", "&HTML", "", "", A},
    {"acHTMLColor", "HTML", "Color...", "Insert a colour as #rrggbb", "", E, false, "color-select"},

    // Favorites
    {"acFavMenu", "Favorites", "&Favorites", "", "", A, false, "emblem-favorite"},
    {"acFavAdd", "Favorites", "&Add", "Add file to Favorites", "", O, false, "bookmark-new"},
    {"acFavDel", "Favorites", "&Delete", "Delete file from Favorites", "", O, false, "edit-delete"},
    {"acFavClear", "Favorites", "&Clear", "Clear Favorites", "", O, false, "edit-clear"},

    // Project
    {"acProjectMenu", "Project", "P&roject", "", "", A},
    {"acProjectNew", "Project", "New Project", "Start a new project", "", A},
    {"acProjectOpen", "Project", "Open Project...", "Open a project", "", A, false, "document-open"},
    {"acProjectClearMRU", "Project", "&Clear History", "Clear the list of recent projects", "", A, false,
     "edit-clear"},
    {"acProjectSave", "Project", "Save Project", "Save the project", "", O, false, "document-save"},
    {"acProjectSaveAs", "Project", "Save Project As...", "Save the project under a new name", "", O, false,
     "document-save-as"},
    {"acProjectClose", "Project", "Close Project", "Close the project and its files", "", O},
    {"acProjectAddActive", "Project", "Add active file to project", "Add the active file to the project", "", O,
     false, "list-add"},
    {"acProjectRemove", "Project", "Remove File form Project", "Remove the selected file from the project", "", O,
     false, "list-remove"},
    {"acProjectAddAllFiles", "Project", "Add all open files to project", "Add every open file to the project", "",
     O},
    {"acProjectAddExternalFile", "Project", "Add external file to project...",
     "Choose a file and add it to the project", "", O},

    // Service
    {"acServiceMenu", "Service", "Servi&ce", "", "", A},
    {"acServiceRun", "Service", "&Run", "Run the file type's tool on the document", "F9", D, false,
     "system-run"},
    {"acServiceRunOptionsMenu", "Service", "&Options:", "Extra arguments for every run", "", D},
    {"acServiceEncrypt", "Service", "&Encrypt...", "Encrypt or decrypt text with a password", "F6", E, false,
     "security-high"},
    {"acVisibleService", "Visible", "Service", "Show or hide the Service toolbar", "", A, true},
    {"acServiceOpenFile", "Service", "Open File from Text", "Open the file named by the selection or the caret line",
     "Shift+F4", D},
    {"acServiceOpenTree", "Service", "Browse to file", "Show the document's folder in the Explorer panel", "", O, false,
     "folder-open"},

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

// Returns a view of every row in table order. The array has static storage, so the span stays
// valid for the life of the program. Its length comes from the array itself, so adding or removing
// a row needs no count updated anywhere, and callers iterating the span see the change at once.
std::span<const TCommandDef> MainCommands()
{
    // A built-in array of const TCommandDef converts implicitly to std::span<const TCommandDef>,
    // carrying its length. A fresh span is made on each call, but always over the same storage, so
    // two calls give equal data pointers and equal sizes.
    return Commands;
}

// Finds a row by exact, case-sensitive name with a linear scan, so one call costs up to one strcmp
// per row; a caller that looks up the same name often can keep the pointer. The pointer refers
// into the static table, stays valid for the whole run and must not be freed. name must point to a
// NUL-terminated string. A name differing only in case from a row's name does not match.
const TCommandDef *FindCommand(const char *name)
{
    // Rows are tried in table order and the first exact match returns at once. A lookup for
    // acFileMenu ends on the first row, while one for acBrowseHome or an unknown name walks the
    // whole table. If two rows ever shared a name, the later one could not be reached through this
    // function.
    for (const TCommandDef &def : Commands)
        if (std::strcmp(def.Name, name) == 0)
            return &def;
    // Also the result for an empty name, since no row has an empty Name, so callers must test for
    // null before reading the row.
    return nullptr;
}
