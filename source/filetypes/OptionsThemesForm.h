#pragma once

#include "filetypes/QNSynEditTheme.h"
#include "filetypes/ThemeWorkingSet.h"
#include "settings/OptionsDialog.h"

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFont;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QsciScintilla;
class TFileTypeModule;
class TQNColorButton;
class TQNHighlighter;

// What the Themes page needs of the windows above it.
struct TThemePageServices {
    // A name asked in the input dialog; check returns the problem (the dialog
    // stays open) or an empty string. False when cancelled.
    std::function<bool(QWidget *parent, const QString &caption, const QString &prompt,
                       const std::function<QString(const QString &)> &check, QString &name)>
        AskName;
};

// "Themes": edits working copies of the themes with a live preview that uses
// the page's own highlighters, so no open document changes before OK. OK writes
// the changed themes to the user's themes folder and makes the theme shown the
// theme in use; Cancel leaves every theme file as it was.
class TfrmOptionsThemes : public Korvex::TfrmOptions
{
    Q_OBJECT
public:
    TfrmOptionsThemes(QWidget *parent, TFileTypeModule *module, TThemePageServices services);
    ~TfrmOptionsThemes() override;

    void LoadPage() override;
    QString Validate() override;
    QString SavePage() override;

    // The editor font dialog (fixed-pitch fonts only) and the tool-window one;
    // false when cancelled. Tests replace it.
    using TFontPicker = std::function<bool(QWidget *parent, QFont &font, bool fixedPitch)>;
    static TFontPicker FontPicker;

    // Entry 0 is the built-in theme; entry i > 0 is the working set's entry i - 1.
    void SelectThemeEntry(int index, bool storeFirst);
    void AddTheme();
    void DeleteTheme();
    int ShownEntry() const { return FEntry; }

    TQNSynEditTheme TH; // the page's own theme; the theme in use is the module's
    QComboBox *cbTheme = nullptr;
    QPushButton *bnAdd = nullptr;
    QPushButton *bnDelete = nullptr;
    QLabel *lblReadOnly = nullptr;
    QTabWidget *PC = nullptr;
    QsciScintilla *SE = nullptr;

    // Controls the tests and the binding table reach by name.
    QLabel *pnFont = nullptr;
    TQNColorButton *cbFontColor = nullptr;
    TQNColorButton *cbBackColor = nullptr;
    QComboBox *cbHighlight = nullptr;
    QListWidget *lbAttributes = nullptr;
    QCheckBox *chkAttrStyle[3] = {};
    QCheckBox *chkURLStyle[3] = {};
    TQNColorButton *cbAttrFore = nullptr;
    TQNColorButton *cbAttrBack = nullptr;
    // Unchecked: the attribute has no colour of its own (clNone).
    QCheckBox *chkAttrFore = nullptr;
    QCheckBox *chkAttrBack = nullptr;
    QCheckBox *chkShowGutter = nullptr;
    QSpinBox *seGutterWidth = nullptr;
    QSpinBox *seGradientSteps = nullptr;
    QSpinBox *seRightEdge = nullptr;
    QSpinBox *seReadFontSize = nullptr;
    QLabel *pnReadFont = nullptr;
    QLabel *pnToolFont = nullptr;
    TQNColorButton *cbToolColor = nullptr;

private:
    // One control bound to a theme property: show puts the property into the
    // control, take the control's value into the theme.
    struct TBinding {
        std::function<void()> show;
        std::function<void()> take;
    };

    // Tabs of the page (OptionsThemesControls.cpp).
    // The font sample and its "Change Font..." button.
    QGroupBox *fontGroup(QWidget *tab, bool toolFont, QLabel **sample);
    QWidget *buildMainTab();
    QWidget *buildHighlightTab();
    QWidget *buildGutterTab();
    QWidget *buildReadModeTab();
    QWidget *buildOthersTab();
    QWidget *buildToolTab();
    // none: a check box that, unchecked, stores clNone instead of the colour;
    // checked while the button has no colour yet, the button starts at fallback.
    void bindColor(TQNColorButton *button, TColor *field, bool atOnce, QCheckBox *none = nullptr,
                   bool noneAtOnce = false, TColor fallback = clNone);
    void bindCaret(QComboBox *box, TCaretType *field);
    // widgets are enabled only while every check box of needs is checked.
    void enableWhen(QList<QCheckBox *> needs, QList<QWidget *> widgets);
    void bindCheck(QCheckBox *box, bool *field, bool atOnce);
    void bindSpin(QSpinBox *box, int *field, bool atOnce);
    void bindStyle(QCheckBox *boxes[3], int *field, bool atOnce);
    // A control changed: at once, its value goes into the theme and the preview.
    void changed(const std::function<void()> &take, bool atOnce);
    void changeFont(bool toolFont);
    void updateEnabling();
    void updateSamples();

    void fillThemeList();
    void storeThemeFields();
    void showThemeFields();
    void refreshPreview();
    void chooseHighlighter(int index);
    void chooseAttribute(int row);
    void takeAttribute();
    void pickAttributeAt(const QPoint &pos);
    bool eventFilter(QObject *watched, QEvent *event) override;

    TFileTypeModule *FModule;
    TThemePageServices FServices;
    TThemeWorkingSet FSet;
    QList<TQNHighlighter *> FHighlighters;
    std::vector<TBinding> FBindings;
    struct TEnableRule {
        QList<QCheckBox *> needs;
        QList<QWidget *> widgets;
    };
    std::vector<TEnableRule> FEnableRules;
    TQNFont FToolFont; // the tool-window font picked, taken into TH on store
    QString FRemembered; // the theme in use when the page opened
    int FEntry = -1;
    bool FLoaded = false;  // TH holds the shown entry's working copy
    bool FShowing = false; // controls are being set from the theme
};
