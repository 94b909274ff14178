#pragma once

#include "filetypes/QNFileTypes.h"
#include "filetypes/QNHighlighters.h"
#include "filetypes/QNSynEditTheme.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QMenu;
class QsciScintilla;
class TQNHighlighter;

// The file types (FT), highlighter registry (HL) and theme (TH) of the command
// module, with the operations its menus and the documents call. The command
// module holds one; the global FileTypeModule points to it while it exists.
class TFileTypeModule : public QObject
{
    Q_OBJECT
public:
    explicit TFileTypeModule(QObject *parent = nullptr);
    ~TFileTypeModule() override;

    TQNFileTypes FT;
    TQNHighlighters HL;
    TQNSynEditTheme TH;
    // The highlighter components in the module's order (owned by this object).
    QList<TQNHighlighter *> Highlighters;

    // Start-up, in this order: file types, then the theme with the "Themes" menu.
    // On a first start the shipped list is read; WriteFirstStartCopy, called once
    // the window shows, copies it into the data folder.
    void LoadFileTypes();
    void WriteFirstStartCopy();
    Korvex::WriteResult SaveFileTypes();
    void SetUpTheme(QMenu *themesMenu, const QString &themeName);

    // Picks the type for a file name and makes it current (so the active document
    // applies it). A malformed mask abandons the choice and shows its message.
    void SelectFileType(const QString &fileName);
    // What a document's ApplyFileType does with its control: the current type's
    // highlighter and editing options, plus the Highlight menu's check marks.
    TQNHighlighter *ApplyCurrentFileType(QsciScintilla *control);
    // Theme for a new or changed editor control.
    void ApplyTheme(QsciScintilla *control);
    void ApplyReadMode(QsciScintilla *control, bool on);

    // "Themes" menu: its first two entries ("&Default", separator) stay. The
    // shipped themes live in the program folder; changes made by the commands
    // below go to copies in the user's data folder, which shadow them.
    QString ThemesFolder() const;
    QString UserThemesFolder() const;
    void BuildThemesMenu(const QString &name);
    void SelectTheme(const QString &name);
    void ApplyThemeToAllEditors();

    // "Highlight" menu: its first two entries ("&Default", separator) stay.
    void SetHighlightMenu(QMenu *menu);
    void SetHighlighter(TQNHighlighter *highlighter);
    void UpdateHighlightChecks(const TQNHighlighter *highlighter);

    // Font-size commands (8 to 30 points).
    bool CanIncreaseFont() const;
    bool CanDecreaseFont() const;
    void IncreaseFont() { stepFont(+1); }
    void DecreaseFont() { stepFont(-1); }
    // View > Line Numbers: the theme's line-number margin, stored with the theme.
    bool LineNumbersShown() const { return TH.LineNumbersShown(); }
    void SetLineNumbersShown(bool on);

    // "Help for Current Filetype...".
    bool CanShowHelp() const;
    void ShowHelp();

    // The explorer panel's filter box and the tool windows' theme: set by their owners.
    std::function<void(const QString &filter)> OnFileTypesLoaded;
    std::function<void()> OnRefreshToolWindows;
    // Tells the user about a damaged file-type list or theme; unset, the
    // document host's notification does.
    std::function<void(const QString &text)> OnDamaged;

signals:
    // The theme was applied to every open document (its link look may differ).
    void ThemeApplied();

private:
    void stepFont(int delta);
    void storeTheme();
    void repairFileTypes(const QString &path);
    void reportDamage(const QString &text);
    bool FApplying = false;
    bool FCopyPending = false;
    QPointer<QMenu> FThemesMenu;
    QPointer<QMenu> FHighlightMenu;
};

inline TFileTypeModule *FileTypeModule = nullptr;
