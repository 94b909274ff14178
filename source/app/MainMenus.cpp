/*
 * Builds the main window's menu bar, toolbars, fast-search bar and tab popup from named commands
 * looked up through Command, and refills the menu parts that change at run time. commandMenu names
 * each submenu "mi" plus the command name without its first two characters. toolbarMenu and
 * createToolbars later find those menus by that name, so createMenus has to run before
 * createToolbars. createFastSearch then docks tbBrowse, which createToolbars created. Run-time
 * entries (open windows, history, favorites, project history) carry the dynamicItem property, so
 * removeDynamic can clear them before each refill. Template entries instead live after
 * FTemplatesAnchor in the New submenu.
 */
#include "app/MainForm.h"

#include "app/Actions.h"
#include "app/CommandModule.h"
#include "app/Icons.h"
#include "app/MainOptions.h"
#include "app/RecentCaption.h"
#include "app/RecentList.h"
#include "documents/SearchText.h"
#include "documents/uEditAppIntfs.h"
#include "filetypes/FileTypeModule.h"
#include "platform/Folders.h"
#include "platform/SystemCodepage.h"
#include "services/DataFiles.h"
#include "settings/uOptions.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QStyle>
#include <QToolButton>

namespace {

// Property name marking actions added at run time. removeDynamic deletes only actions that carry
// it, so static commands in the same menu survive every refill.
constexpr const char *DynamicItem = "dynamicItem";

// Returns the separator action so callers can keep it as an anchor or tag it.
QAction *separator(QMenu *menu)
{
    return menu->addSeparator();
}

void removeDynamic(QMenu *menu)
{
    // actions() returns a copy of the list, so removing entries inside the loop does not disturb
    // the iteration.
    for (QAction *action : menu->actions())
        if (action->property(DynamicItem).toBool()) {
            menu->removeAction(action);
            // deleteLater defers the delete until control returns to the event loop.
            action->deleteLater();
        }
}

} // namespace

// A submenu named by a caption-only command: its title follows that command.
QMenu *TfrmMain::commandMenu(QMenu *parent, const QString &name)
{
    // Command may return null here. The menu then takes the raw name as its title and gets no icon
    // and no enable link.
    QAction *caption = Command(name);
    auto *menu = new QMenu(caption ? caption->text() : name, this);
    // For example, acFileMenu becomes miFileMenu. toolbarMenu and createToolbars look submenus up
    // by this name, so the two naming rules must stay alike.
    menu->setObjectName(QStringLiteral("mi") + name.mid(2));
    // A menu-bar entry shows its icon instead of its caption, so only submenus get one.
    if (caption && parent)
        menu->setIcon(caption->icon());
    // The submenu follows its command's enable rule.
    if (caption && parent) {
        menu->menuAction()->setEnabled(caption->isEnabled());
        // Copies the command's enabled flag to the submenu on every change of the command. The
        // connection ends when either object is destroyed.
        connect(caption, &QAction::changed, menu, [menu, caption] {
            menu->menuAction()->setEnabled(caption->isEnabled());
        });
    }
    // Every menu built here refreshes command state just before it opens, so enabled and checked
    // flags are current whenever it is shown.
    connect(menu, &QMenu::aboutToShow, this, &TfrmMain::UpdateCommands);
    // A null parent makes a top-level menu-bar entry.
    if (parent)
        parent->addMenu(menu);
    else
        menuBar()->addMenu(menu);
    return menu;
}

void TfrmMain::createMenus()
{
    menuBar()->setObjectName(QStringLiteral("tbMainMenu"));
    // Appends the named commands in order; a null pointer in the list stands for a separator.
    auto add = [this](QMenu *menu, std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (!name)
                menu->addSeparator();
            else
                menu->addAction(Command(QString::fromLatin1(name)));
        }
    };

    QMenu *file = commandMenu(nullptr, "acFileMenu");
    FNewMenu = commandMenu(file, "acFileNewMenu");
    // Replaces the icon commandMenu took from acFileNewMenu with acFileNew's icon.
    FNewMenu->setIcon(Command("acFileNew")->icon());
    add(FNewMenu, {"acFileNew", "acFileNewWindow"});
    // RebuildTemplatesMenu deletes everything after this separator, and fillTemplates inserts just
    // after it, so New and New Window are never touched.
    FTemplatesAnchor = separator(FNewMenu);
    add(file, {"acFileOpen"});
    FHistoryMenu = commandMenu(file, "acFileHistoryMenu");
    // fillRecentMenu inserts the history entries before the separator tagged anchor, so the file
    // list sits above it and acFileMRUClear stays below.
    separator(FHistoryMenu)->setProperty("anchor", true);
    add(FHistoryMenu, {"acFileMRUClear"});
    add(file, {nullptr, "acFileSave", "acFileSaveAs", "acFileSaveAll", nullptr});
    add(commandMenu(file, "acFileExportMenu"), {"acFileExp2HTML", "acFileExp2RTF", nullptr, "acFileExpHex2Bin"});
    add(file, {nullptr, "acFilePrint", "acFilePrintPreview", "acFilePrintSetup"});
    add(file, {nullptr, "acFileSendMail", nullptr, "acWindowClose", "acWindowCloseAll", nullptr, "acFileExit"});

    QMenu *edit = commandMenu(nullptr, "acEditMenu");
    add(edit, {"acEditUndo", "acEditRedo", nullptr, "acEditCut", "acEditCopy", "acEditPaste", "acEditSelectAll",
               nullptr});
    add(commandMenu(edit, "acEditExtCopyMenu"),
        {"acEditCopyAsHTML", "acEditCopyAsRTF", nullptr, "acEditExtCopyAsText", "acEditExtCreateFragment"});
    add(commandMenu(edit, "acFormatMenu"),
        {"acFormatUpCase", "acFormatLoCase", nullptr, "acFormatCyr2Lat", "acFormatLat2Cyr", "acFormatRepareLastWord"});
    add(commandMenu(edit, "acInsertMenu"), {"acInsertDateTime", "acInsertWinColor", nullptr, "acInsertBinaryText", nullptr, "acInsertChar"});
    add(commandMenu(edit, "acBlockMenu"), {"acBlockIncIndent", "acBlockDecIndent", nullptr, "acBlockSpacesToTabs",
                                            "acBlockTabsToSpaces", "acBlockLeadingSpacesToTabs",
                                            "acBlockLeadingTabsToSpaces", nullptr, "acBlockSort", nullptr,
                                            "acBlockComment",
                                            "acBlockCommentOnly", "acBlockUncommentOnly", nullptr,
                                            "acBlockSelectToToken"});
    add(commandMenu(edit, "acCalcMenu"),
        {"acCalcDec2Bin", "acCalcDec2Oct", "acCalcDec2Hex", nullptr, "acCalcBin2Oct", "acCalcBin2Dec", "acCalcBin2Hex",
         nullptr, "acCalcOct2Bin", "acCalcOct2Dec", "acCalcOct2Hex", nullptr, "acCalcHex2Bin", "acCalcHex2Oct",
         "acCalcHex2Dec"});
    add(commandMenu(edit, "acEncodingMenu"),
        {"acEncodingWin2Dos", "acEncodingWin2Koi", "acEncodingDos2Win", "acEncodingDos2Koi", "acEncodingKoi2Win",
         "acEncodingKoi2Dos", "acEncodingCustom", nullptr, "acEncodingReopen", "acEncodingRepair", nullptr,
         "acEncodingRus2Translit", "acEncodingTranslit2Rus"});
    add(commandMenu(edit, "acLineBreakMenu"), {"acLineBreakWin", "acLineBreakNix", "acLineBreakMac"});
    add(edit, {"acEditInsertFromFile"});

    QMenu *search = commandMenu(nullptr, "acSearchMenu");
    add(search,
        {"acSearcFirst", "acSearchReplace", "acSearchNext", "acSearchPrev", nullptr, "acSearchIncremental",
         "acSearchFastNext", "acSearchFastPrev", nullptr, "acSearchGoto", "acSearchGotoMatchToken", nullptr,
         "acSearchFindInFiles", nullptr});
    add(commandMenu(search, "acSearchMarkMenu"),
        {"acSearchAddMark", "acSearchEditMark", "acSearchDeleteMark", "acSearchFastMark", nullptr, "acSearchMarkNext",
         "acSearchMarkPrev", nullptr, "acSearchMarkClearAll"});

    QMenu *view = commandMenu(nullptr, "acViewMenu");
    // popToolbar also supplies the window's own context menu through createPopupMenu.
    popToolbar = commandMenu(view, "acViewToolbarMenu");
    add(popToolbar, {"acVisibleStandart", "acVisibleEdit", "acVisibleView", "acVisibleHTML", "acVisibleService",
                     "acVisibleBrowse", nullptr, "acVisibleSearch", "acVisibleOutput", "acVisibleExplorer",
                     "acVisibleProject", nullptr, "acVisibleStatusBar", nullptr, "acCustomize"});
    FThemesMenu = commandMenu(view, "acViewThemesMenu");
    add(FThemesMenu, {"acViewDefTheme", nullptr});
    add(view, {nullptr, "acViewAsText", "acViewAsHTML", "acViewReadMode", nullptr, "acViewIncFont", "acViewDecFont",
               nullptr, "acViewWordWrap", "acViewAutoSpellCheck", "acViewAllChars", "acViewLineNumbers", "acViewTopMost", nullptr});
    FHighlightMenu = commandMenu(view, "acViewHighlightersMenu");
    // The default entry and separator stay fixed, and FileTypeModule adds the highlighters through
    // SetHighlightMenu at the end of createMenus and in RebuildHighlightersMenu.
    add(FHighlightMenu, {"acViewDefHighlighter", nullptr});
    // Left empty here; BuildLanguageMenu fills it at the end of createMenus.
    FLanguageMenu = commandMenu(view, "acViewLangMenu");
    add(view, {nullptr, "acViewOptions"});

    QMenu *html = commandMenu(nullptr, "acHTMLMenu");
    add(html, {"acHTMLHeader", nullptr, "acHTMLBeginTag", "acHTMLEndTag"});
    add(commandMenu(html, "acHTMLMetaMenu"),
        {"acHTMLMetaCharset", "acHTMLMetaDescr", "acHTMLMetaKey", "acHTMLMetaLinkStyle"});
    add(html, {nullptr, "acHTMLAnchor", "acHTMLImage", nullptr});
    add(commandMenu(html, "acHTMLFontMenu"),
        {"acHTMLFontBold", "acHTMLFontItalic", "acHTMLFontUnderline", "acHTMLFontStrike", nullptr, "acHTMLFontInc",
         "acHTMLFontDec", nullptr, "acHTMLFontUpper", "acHTMLFontLower"});
    add(commandMenu(html, "acHTMLParMenu"),
        {"acHTMLPar", "acHTMLDiv", nullptr, "acHTMLDivWidth", "acHTMLDivLeft", "acHTMLDivRight", "acHTMLDivCenter"});
    add(commandMenu(html, "acHTMLHeaderMenu"), {"acHTMLH1", "acHTMLH2", "acHTMLH3"});
    add(commandMenu(html, "acHTMLListMenu"), {"acHTMLOrList", "acHTMLUnOrList", nullptr, "acHTMLListItem"});
    add(commandMenu(html, "acHTMLTableMenu"), {"acHTMLTable", "acHTMLTableRow", "acHTMLTableData"});
    add(html, {nullptr, "acHTMLComment", "acHTMLCode", "acHTMLCite", nullptr, "acHTMLHLine", "acHTMLJavaBlock",
               "acHTMLBreak", "acHTMLSpace", nullptr, "acHTMLColor"});

    // RebuildRecentMenus, called below, also fills FProjectHistoryMenu, so that menu has to exist
    // by then.
    createProjectMenu();

    FFavMenu = commandMenu(nullptr, "acFavMenu");
    add(FFavMenu, {"acFavAdd", "acFavDel", "acFavClear"});
    // This separator carries no anchor tag, so fillRecentMenu appends the favorites after it.
    separator(FFavMenu);

    add(commandMenu(nullptr, "acServiceMenu"), {"acServiceSpellCheck", "acServiceEncrypt", nullptr, "acServiceOpenFile",
                                                 "acServiceOpenTree", nullptr, "acServiceEditTemplates"});

    FWindowMenu = commandMenu(nullptr, "acWindowMenu");
    add(FWindowMenu, {"acWindowNew", "acWindowClose", "acWindowCloseAll", "acWindowsCloseAllOtherPages", nullptr,
                      "acWindowCascade", "acWindowTileHorizontal", "acWindowTileVertical", "acWindowMinimizeAll",
                      "acWindowArrange", nullptr, "acWindowNext", "acWindowPrev"});
    // Each time the menu opens, the open-window entries are appended after this separator.
    separator(FWindowMenu);
    // The menu has two aboutToShow handlers: UpdateCommands from commandMenu and this window-list
    // refill.
    connect(FWindowMenu, &QMenu::aboutToShow, this, [this] { fillWindowList(FWindowMenu, 0); });

    add(commandMenu(nullptr, "acHelpMenu"), {"acHelpFileType", nullptr, "acHelpChangeLog", nullptr, "acHelpAbout"});

    // The tab popup is not built through commandMenu, so it has no UpdateCommands hook; it only
    // refills its window list on each show.
    popTab = new QMenu(this);
    popTab->setObjectName(QStringLiteral("popTab"));
    add(popTab, {"acWindowClose", "acWindowsCloseAllOtherPages", "acWindowNew", nullptr});
    connect(popTab, &QMenu::aboutToShow, this, [this] { fillWindowList(popTab, 0); });

    // A change to any one of the history, favorites or project lists rebuilds all three recent
    // menus.
    connect(FCom->lstHistory, &TRecentList::Changed, this, &TfrmMain::RebuildRecentMenus);
    connect(FCom->lstFav, &TRecentList::Changed, this, &TfrmMain::RebuildRecentMenus);
    connect(FCom->lstProject, &TRecentList::Changed, this, &TfrmMain::RebuildRecentMenus);
    // A reload of the lists rebuilds the templates as well as the recent menus.
    connect(FCom, &TdmCom::ListsReloaded, this, [this] {
        RebuildTemplatesMenu();
        RebuildRecentMenus();
    });
    // Initial fill, since none of the signals above has fired yet.
    RebuildTemplatesMenu();
    BuildLanguageMenu();
    RebuildRecentMenus();
    // FileTypeModule may be absent; the highlighter menu then keeps only its fixed entries.
    if (FileTypeModule)
        FileTypeModule->SetHighlightMenu(FHighlightMenu);
}

// A toolbar drop-down button showing a submenu named by a caption-only command.
QMenu *TfrmMain::toolbarMenu(QToolBar *bar, const QString &name)
{
    // Only submenus made earlier by commandMenu can be found. An unknown name returns nullptr and
    // adds no button.
    QMenu *menu = findChild<QMenu *>(QStringLiteral("mi") + name.mid(2));
    if (!menu)
        return nullptr;
    QAction *caption = Command(name);
    // The '&' mnemonic marker is dropped from the button text, so a caption "&Insert" shows as
    // "Insert".
    auto *button = new QAction(caption->icon(), QString(caption->text()).remove(QLatin1Char('&')), bar);
    button->setObjectName(QStringLiteral("tb") + name.mid(2));
    // The same menu object as in the menu bar is attached, so both places show identical entries
    // and enable state.
    button->setMenu(menu);
    bar->addAction(button);
    // InstantPopup opens the menu on any click, since this button has no command of its own to
    // run.
    if (auto *tool = qobject_cast<QToolButton *>(bar->widgetForAction(button)))
        tool->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

void TfrmMain::createToolbars()
{
    // These object names become the Toolbars/ keys written by SaveLayout, and restoreState matches
    // bars by object name, so renaming a bar loses its saved layout.
    auto makeBar = [this](const char *name, const QString &title) {
        auto *bar = new QToolBar(title, this);
        bar->setObjectName(QString::fromLatin1(name));
        return bar;
    };
    // MenuButtonPopup keeps the command on the button face and shows the menu from the arrow. For
    // example, the New button runs acFileNew, while its arrow opens FNewMenu with the templates.
    auto withMenu = [](QToolBar *bar, QAction *action, QMenu *menu) {
        bar->addAction(action);
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action))) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    // Menu captions carry '&' markers, which toolbar titles should not show.
    auto plain = [](const QString &caption) { return QString(caption).remove(QLatin1Char('&')); };

    tbStandart = makeBar("tbStandart", tr("Standart"));
    // New and Open reuse the menu-bar submenus, so their arrows list the templates and file
    // history.
    withMenu(tbStandart, Command("acFileNew"), FNewMenu);
    withMenu(tbStandart, Command("acFileOpen"), FHistoryMenu);
    toolbarMenu(tbStandart, "acFavMenu");
    tbStandart->addAction(Command("acFileSave"));
    tbStandart->addSeparator();
    tbStandart->addAction(Command("acFilePrintPreview"));
    tbStandart->addAction(Command("acFilePrint"));
    tbStandart->addSeparator();
    for (const char *name : {"acEditCut", "acEditCopy", "acEditPaste", "acEditCopyAsRTF"})
        tbStandart->addAction(Command(QString::fromLatin1(name)));
    tbStandart->addSeparator();
    tbStandart->addAction(Command("acSearcFirst"));
    tbStandart->addAction(Command("acSearchNext"));
    tbStandart->addSeparator();
    tbStandart->addAction(Command("acViewAsText"));
    tbStandart->addAction(Command("acViewAsHTML"));
    tbStandart->addSeparator();
    tbStandart->addAction(Command("acViewWordWrap"));
    tbStandart->addAction(Command("acViewAutoSpellCheck"));

    tbView = makeBar("tbView", plain(Command("acViewMenu")->text()));
    tbView->addAction(Command("acViewReadMode"));
    tbView->addSeparator();
    tbView->addAction(Command("acViewAllChars"));
    tbView->addAction(Command("acViewTopMost"));
    tbView->addSeparator();
    tbView->addAction(Command("acVisibleExplorer"));
    tbView->addAction(Command("acVisibleProject"));

    tbEdit = makeBar("tbEdit", plain(Command("acEditMenu")->text()));
    for (const char *name :
         {"acFormatMenu", "acInsertMenu", "acBlockMenu", "acCalcMenu", "acEncodingMenu", "acLineBreakMenu"})
        toolbarMenu(tbEdit, QString::fromLatin1(name));

    tbHTML = makeBar("tbHTML", plain(Command("acHTMLMenu")->text()));
    tbHTML->addAction(Command("acHTMLHeader"));
    tbHTML->addSeparator();
    tbHTML->addAction(Command("acHTMLAnchor"));
    tbHTML->addAction(Command("acHTMLImage"));
    tbHTML->addSeparator();
    toolbarMenu(tbHTML, "acHTMLFontMenu");
    // Paragraph and Table keep their own command on the button face, unlike the other HTML groups,
    // which open the menu on any click.
    withMenu(tbHTML, Command("acHTMLPar"), findChild<QMenu *>(QStringLiteral("miHTMLParMenu")));
    toolbarMenu(tbHTML, "acHTMLHeaderMenu");
    toolbarMenu(tbHTML, "acHTMLListMenu");
    withMenu(tbHTML, Command("acHTMLTable"), findChild<QMenu *>(QStringLiteral("miHTMLTableMenu")));
    tbHTML->addSeparator();
    for (const char *name : {"acHTMLComment", "acHTMLHLine", "acHTMLJavaBlock", "acHTMLColor"})
        tbHTML->addAction(Command(QString::fromLatin1(name)));

    addToolBar(Qt::TopToolBarArea, tbStandart);
    addToolBar(Qt::TopToolBarArea, tbView);
    // The break moves tbEdit, tbHTML and tbService to a second row of the top area.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, tbEdit);
    addToolBar(Qt::TopToolBarArea, tbHTML);

    tbService = makeBar("tbService", plain(Command("acServiceMenu")->text()));
    tbService->addAction(Command("acServiceSpellCheck"));
    tbService->addAction(Command("acServiceEncrypt"));
    addToolBar(Qt::TopToolBarArea, tbService);

    // tbBrowse gets its actions here but is docked, hidden, by createFastSearch.
    tbBrowse = makeBar("tbBrowse", plain(Command("acBrowseMenu")->text()));
    for (const char *name : {"acBrowseBack", "acBrowseForward", "acBrowseHome"})
        tbBrowse->addAction(Command(QString::fromLatin1(name)));
    // Every bar shows icons only by default; the next loop switches icon-less buttons to text.
    for (QToolBar *bar : {tbStandart, tbView, tbEdit, tbHTML, tbService, tbBrowse})
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Buttons without an icon of their own show their caption.
    for (QToolBar *bar : {tbStandart, tbView, tbEdit, tbHTML, tbService, tbBrowse})
        for (QAction *action : bar->actions())
            if (action->icon().isNull())
                if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
                    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TfrmMain::createFastSearch()
{
    // The bar title comes from the incremental-search command's caption.
    tbFastSearch = new QToolBar(Command("acSearchIncremental")->text(), this);
    tbFastSearch->setObjectName(QStringLiteral("tbFastSearch"));
    edFastSearch = new QLineEdit(tbFastSearch);
    edFastSearch->setObjectName(QStringLiteral("edFastSearch"));
    edFastSearch->setFixedWidth(249);
    // The clear button's icon is looked up in the icon theme, and the first
    // lookup reads the theme's index: done when the bar first shows, not before
    // the window can.
    connect(tbFastSearch, &QToolBar::visibilityChanged, edFastSearch, [this](bool visible) {
        if (visible)
            edFastSearch->setClearButtonEnabled(true);
    });
    edFastSearch->setPlaceholderText(tr("Find"));
    tbFastSearch->addWidget(edFastSearch);
    tbFastSearch->addAction(Command("acSearchPrev"));
    tbFastSearch->addAction(Command("acSearchNext"));
    // The same option as the find dialog's, so both search alike.
    acFastSearchAnyLayout = tbFastSearch->addAction(tr("Any keyboard layout"));
    acFastSearchAnyLayout->setObjectName(QStringLiteral("acFastSearchAnyLayout"));
    acFastSearchAnyLayout->setIconText(QStringLiteral("En/Ru"));
    acFastSearchAnyLayout->setToolTip(tr("Any keyboard layout"));
    acFastSearchAnyLayout->setCheckable(true);
    // The choice goes into the shared search options when they exist. The search then reruns with
    // the current text, so the not-found mark matches the new setting.
    connect(acFastSearchAnyLayout, &QAction::toggled, this, [this](bool on) {
        if (Korvex::Options)
            Korvex::Options->Search.AnyLayout = on;
        fastSearchEdited(edFastSearch->text());
    });
    // textEdited fires only for user edits, not for setText, so a programmatic change to the field
    // starts no search.
    connect(edFastSearch, &QLineEdit::textEdited, this, &TfrmMain::fastSearchEdited);
    // Both bars dock at the bottom and stay hidden until requested.
    addToolBar(Qt::BottomToolBarArea, tbFastSearch);
    addToolBar(Qt::BottomToolBarArea, tbBrowse);
    tbFastSearch->hide();
    tbBrowse->hide();
}

void TfrmMain::ShowFastSearch()
{
    // setChecked emits toggled only when the state changes, so syncing from the options reruns the
    // search only if the setting differs.
    if (Korvex::Options)
        acFastSearchAnyLayout->setChecked(Korvex::Options->Search.AnyLayout);
    tbFastSearch->show();
    edFastSearch->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old query lets the first keystroke replace it.
    edFastSearch->selectAll();
}

// This accessor and the three below return nullptr when FCom is absent.
Korvex::TAppXmlStorage *TfrmMain::HistoryStorage() { return FCom ? FCom->asMRU() : nullptr; }

Korvex::TAppXmlStorage *TfrmMain::SettingsStorage() { return FCom ? FCom->asXML() : nullptr; }

QMenu *TfrmMain::PatternMenu() { return FCom ? FCom->popRegExp : nullptr; }

QMenu *TfrmMain::EscapeMenu() { return FCom ? FCom->popControlChars : nullptr; }

bool TfrmMain::FastSearchNotFound() const
{
    // Reads the flag kept by setFastSearchNotFound, so callers need not inspect the palette.
    return edFastSearch->property("notFound").toBool();
}

void TfrmMain::fastSearchEdited(const QString &text)
{
    // The mark is cleared first, so a missing editor or empty text leaves the field plain.
    setFastSearchNotFound(false);
    if (!ActiveEditor)
        return;
    // The text is stored even when empty, while an empty text starts no search.
    LastSearchText = text;
    if (!text.isEmpty() && !ActiveSearchCommands->QuickFind())
        setFastSearchNotFound(true);
}

void TfrmMain::setFastSearchNotFound(bool notFound)
{
    edFastSearch->setProperty("notFound", notFound);
    // On a miss, the style's standard palette is taken and given the fixed base color and white
    // text.
    QPalette palette = edFastSearch->style()->standardPalette();
    if (notFound) {
        palette.setColor(QPalette::Base, QColor(0xFF, 0x66, 0x66));
        palette.setColor(QPalette::Text, Qt::white);
    }
    // An empty QPalette puts the field back on its inherited colors once the text is found again.
    edFastSearch->setPalette(notFound ? palette : QPalette());
}

// ---- run-time submenus ---------------------------------------------------------

void TfrmMain::fillWindowList(QMenu *menu, int)
{
    // Clears the previous window entries while the static commands stay.
    removeDynamic(menu);
    if (!EditorManager)
        return;
    // The group makes the checks exclusive, so only the active editor's entry appears checked.
    auto *group = new QActionGroup(menu);
    for (int i = 0; i < EditorManager->GetCount(); ++i) {
        const std::shared_ptr<IEditor> editor = EditorManager->GetEditor(i);
        if (!editor)
            continue;
        QAction *item = menu->addAction(RecentCaption(i, editor->GetTitle()));
        item->setProperty(DynamicItem, true);
        item->setCheckable(true);
        item->setChecked(editor == ActiveEditor);
        item->setActionGroup(group);
        // A weak pointer lets a closed editor's entry do nothing instead of keeping that editor
        // alive.
        std::weak_ptr<IEditor> weak = editor;
        connect(item, &QAction::triggered, this, [this, weak] {
            if (const std::shared_ptr<IEditor> target = weak.lock()) {
                target->Activate();
                RestoreMinimizedDocument();
            }
        });
    }
}

void TfrmMain::fillRecentMenu(QMenu *menu, TRecentList *list, int, bool project)
{
    removeDynamic(menu);
    QAction *anchor = nullptr;
    // The last action tagged anchor wins. A menu without one gets the entries appended at its end.
    for (QAction *action : menu->actions())
        if (action->property("anchor").toBool())
            anchor = action;
    const QStringList items = list->Items();
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QAction(RecentCaption(i, items[i]), menu);
        item->setProperty(DynamicItem, true);
        // The full path shows in the status bar and tooltip, since the caption is built by
        // RecentCaption.
        item->setStatusTip(items[i]);
        item->setToolTip(items[i]);
        const QString path = items[i];
        // Project entries switch the current project; every other entry opens its file, and a file
        // that fails to open is removed from its list.
        connect(item, &QAction::triggered, this, [list, path, project] {
            if (project) {
                if (CurrentProject)
                    CurrentProject->ChangeProject(path);
                return;
            }
            // An entry that cannot be opened leaves the menu; its record stays.
            if (!EditorManager || !EditorManager->OpenFileAuto(path))
                list->RemoveAt(list->Items().indexOf(path));
        });
        // Each item goes in just before the anchor, so the list order is kept. With a null anchor,
        // insertAction appends.
        menu->insertAction(anchor, item);
    }
    if (anchor)
        anchor->setVisible(!items.isEmpty());
}

void TfrmMain::RebuildRecentMenus()
{
    // The index argument is not used by fillRecentMenu; 0 is passed throughout.
    fillRecentMenu(FHistoryMenu, FCom->lstHistory, 0, false);
    fillRecentMenu(FFavMenu, FCom->lstFav, 0, false);
    fillRecentMenu(FProjectHistoryMenu, FCom->lstProject, 0, true);
}

void TfrmMain::RebuildTemplatesMenu()
{
    // Everything after New, New Window and the separator is rebuilt.
    const QList<QAction *> actions = FNewMenu->actions();
    // Actions after the anchor are removed from the copy taken above, so removing them does not
    // shift the loop's indexes.
    for (int i = int(actions.indexOf(FTemplatesAnchor)) + 1; i < actions.size(); ++i) {
        FNewMenu->removeAction(actions[i]);
        // A folder's submenu goes with its entry (the menu owns its action).
        if (QMenu *folder = actions[i]->menu())
            folder->deleteLater();
        else
            actions[i]->deleteLater();
    }
    // Each template folder found is listed into FNewMenu, with subfolders as nested menus.
    fillTemplates(FNewMenu, Korvex::DataFolders(QStringLiteral("Templares")));
    // The anchor separator shows only when at least one template follows it.
    FTemplatesAnchor->setVisible(FNewMenu->actions().last() != FTemplatesAnchor);
}

void TfrmMain::fillTemplates(QMenu *menu, const QStringList &folders)
{
    for (const Korvex::TDataFolderEntry &entry : Korvex::ListDataFolders(folders)) {
        // Each item goes to the top of the template part, so the listing ends up reversed.
        const QList<QAction *> actions = menu->actions();
        // In FNewMenu new items go right after the anchor. In a folder submenu the index is -1, so
        // they go before the first entry. For example, with the anchor at index 2, the item goes
        // before the action at 3. value() returns nullptr past the end, and insertion then
        // appends.
        const int anchorIndex = menu == FNewMenu ? int(actions.indexOf(FTemplatesAnchor)) : -1;
        QAction *before = actions.value(anchorIndex + 1, nullptr);
        QString caption = entry.Name;
        // Doubling '&' makes a file name such as "A&B" show literally instead of turning B into a
        // mnemonic.
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        if (entry.IsFolder) {
            // The submenu is parented to its menu and filled recursively from the folder's own
            // paths before it is inserted.
            auto *sub = new QMenu(caption, menu);
            fillTemplates(sub, entry.Paths);
            menu->insertMenu(before, sub);
            continue;
        }
        const QString path = entry.Paths.first();
        auto *item = new QAction(caption, menu);
        item->setStatusTip(path);
        // The template opens through EditorManager with the system ANSI codepage, and only when an
        // EditorManager exists.
        connect(item, &QAction::triggered, this, [path] {
            if (EditorManager)
                EditorManager->OpenFile(path, Korvex::SystemAnsiCodepage(), true);
        });
        menu->insertAction(before, item);
    }
}

// FileTypeModule refills the highlighter menu; with no FileTypeModule, nothing changes.
void TfrmMain::RebuildHighlightersMenu()
{
    if (FileTypeModule)
        FileTypeModule->SetHighlightMenu(FHighlightMenu);
}

// Qt asks for this menu when a toolbar or dock area is right-clicked. A new menu is built on every
// call and shares popToolbar's actions. UpdateCommands runs first, so the visibility checks are
// current.
QMenu *TfrmMain::createPopupMenu()
{
    UpdateCommands();
    auto *menu = new QMenu(this);
    menu->addActions(popToolbar->actions());
    return menu;
}
