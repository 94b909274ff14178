/*
 * Connects highlighters and themes to QScintilla editors. Per-editor state lives on the editor
 * itself: dynamic properties hold the theme's font, text colour, paper and read-mode size, and a
 * named child THighlighterLink holds a guarded pointer to the highlighter. ApplyTo and
 * ApplyReadMode write those properties and call restyle, which reads them back through editorLook.
 * restyle then either styles the installed lexer with the highlighter's attributes or sets the
 * plain look. SetEditorHighlighter builds a lexer with CreateLexer, styles it from the same
 * properties and restyles it whenever the highlighter's attributes change, so a theme applied
 * before the highlighter was chosen still reaches the new lexer.
 */
#include "filetypes/QNEditorHighlighting.h"

#include "filetypes/QNCustomLexers.h"
#include "filetypes/QNHighlighter.h"
#include "filetypes/QNSynEditTheme.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexercmake.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexercustom.h>
#include <Qsci/qscilexerdiff.h>
#include <Qsci/qscilexerfortran.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexermakefile.h>
#include <Qsci/qscilexermarkdown.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qscilexeryaml.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace {

// Remembers an editor's highlighter without keeping a dangling pointer when the
// highlighters go away first (at shutdown).
class THighlighterLink : public QObject
{
public:
    // highlighterLink finds the link by this object name; the editor, as parent, owns it.
    explicit THighlighterLink(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("kxHighlighterLink")); }
    // QPointer turns null when the highlighter is destroyed, so EditorHighlighter then returns
    // null instead of a dangling pointer.
    QPointer<TQNHighlighter> highlighter;
};

THighlighterLink *highlighterLink(const QsciScintilla *editor)
{
    // Only direct children are searched, so a link belonging to an editor nested inside this one
    // is never returned.
    return editor->findChild<THighlighterLink *>(QStringLiteral("kxHighlighterLink"), Qt::FindDirectChildrenOnly);
}
// Written by ApplyTo and read by editorLook; absent until a theme has been applied to the editor.
const char kFontProperty[] = "kxThemeFont";
const char kColorProperty[] = "kxThemeColor";
const char kPaperProperty[] = "kxThemePaper";
// Point size of the text while the document is in read mode; absent or 0 otherwise.
const char kReadSizeProperty[] = "kxReadFontSize";

// Maps a system colour number to a palette role. Several numbers share one role, and any number
// not listed falls to Window. For example, clBtnFace is SystemColor(15), its index is 0x0F, and
// that gives Button.
QPalette::ColorRole paletteRole(int index)
{
    switch (index) {
    case 0x05: return QPalette::Base;            // clWindow
    case 0x08: return QPalette::Text;            // clWindowText
    case 0x0D: case 0x02: case 0x1B: case 0x1D: return QPalette::Highlight;
    case 0x0E: case 0x09: return QPalette::HighlightedText;
    case 0x0F: case 0x00: return QPalette::Button; // clBtnFace, clScrollBar
    case 0x10: case 0x0C: return QPalette::Dark;
    case 0x12: return QPalette::ButtonText;
    case 0x14: return QPalette::Light;
    case 0x15: case 0x06: return QPalette::Shadow;
    case 0x16: return QPalette::Midlight;
    case 0x17: return QPalette::ToolTipText;
    case 0x18: return QPalette::ToolTipBase;
    case 0x1A: return QPalette::Link;
    case 0x03: case 0x1C: return QPalette::Mid;
    case 0x07: case 0x13: return QPalette::WindowText;
    case 0x11: return QPalette::PlaceholderText;
    default: return QPalette::Window;            // menus, borders, desktop
    }
}

// A named style of one of our own lexers.
QString styleName(const TQNHighlighter *h, int style)
{
    if (!h) // the module went away before the editor (shutdown)
        return {};
    // A style with no attribute gives an empty name, and styleLexer skips any style whose
    // description is empty.
    const int a = h->AttributeOfStyle(style);
    return a < 0 ? QString() : h->Attributes.at(a).Name;
}

// A Scintilla lexer chosen by name, with our keyword lists.
class TQNNamedLexer : public QsciLexer
{
public:
    // Name, lexer name, keyword lists and properties are copied here, so only attribute changes
    // (through styleLexer) reach an existing lexer. h is dereferenced, so it must not be null.
    TQNNamedLexer(TQNHighlighter *h, QObject *parent)
        : QsciLexer(parent), h(h), language_(h->LanguageName.toUtf8()), lexer_(h->ScintillaLexer), keywords_(h->Keywords),
          properties_(h->LexerProperties)
    {
    }
    const char *language() const override { return language_.constData(); }
    const char *lexer() const override { return lexer_.constData(); }
    QString description(int style) const override { return styleName(h, style); }
    const char *keywords(int set) const override
    {
        // Keyword sets are numbered from 1, so list 0 serves set 1; sets past the end of the list
        // get null, meaning no words.
        return set >= 1 && set <= keywords_.size() ? keywords_.at(set - 1).constData() : nullptr;
    }
    void refreshProperties() override
    {
        // Re-sends every stored name and value pair, so the named Scintilla lexer gets its
        // settings whenever properties are refreshed.
        for (const auto &p : std::as_const(properties_))
            emit propertyChanged(p.first.constData(), p.second.constData());
    }

private:
    QPointer<TQNHighlighter> h;
    QByteArray language_;
    QByteArray lexer_;
    QList<QByteArray> keywords_;
    QList<QPair<QByteArray, QByteArray>> properties_;
};

// Resource scripts: the C lexer (comments, strings, "#include") with resource keywords.
class TQNResourceLexer : public QsciLexerCPP
{
public:
    // Only the highlighter's first keyword list is used, as set 1; value(0) gives an empty array
    // when there are no lists.
    TQNResourceLexer(TQNHighlighter *h, QObject *parent) : QsciLexerCPP(parent), keywords_(h->Keywords.value(0)) {}
    const char *language() const override { return "Resource"; }
    const char *keywords(int set) const override { return set == 1 ? keywords_.constData() : nullptr; }

private:
    QByteArray keywords_;
};

// PHP sources: the hypertext lexer started in PHP code.
class TQNPhpLexer : public QsciLexerHTML
{
public:
    using QsciLexerHTML::QsciLexerHTML;
    const char *language() const override { return "PHP"; }
    const char *lexer() const override { return "phpscript"; }
};

// Our line-based lexers: styles from the start of the first line that needs it,
// with the state the line before ended in (kept as the editor's line state).
class TQNLineLexer : public QsciLexerCustom
{
public:
    using LineFn = int (*)(const QByteArray &, int, QByteArray &);
    TQNLineLexer(TQNHighlighter *h, LineFn fn, QObject *parent)
        : QsciLexerCustom(parent), h(h), fn(fn), language_(h->LanguageName.toUtf8())
    {
    }
    const char *language() const override { return language_.constData(); }
    QString description(int style) const override { return styleName(h, style); }

    void styleText(int start, int end) override
    {
        QsciScintilla *ed = editor();
        if (!ed)
            return;
        // Restyling starts at the beginning of the line containing start, because the line
        // functions need whole lines and their starting state.
        int line = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
        const int lastLine = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end));
        // The state stored for the previous line by an earlier pass; the first line always starts
        // in state 0.
        int state = line > 0 ? int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1)) : 0;
        long pos = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        // Styling begins at the line's start even when start falls mid-line, since the setStyling
        // calls below must cover consecutive bytes from here.
        startStyling(int(pos));
        QByteArray styles;
        for (; line <= lastLine; ++line) {
            const long lineStart = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
            const long lineEnd = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1);
            // When the next line does not start after this one (past the last line), the
            // document's length ends the line. The length includes the line-end bytes, so "ab\r\n"
            // is 4.
            const long length = (lineEnd > lineStart ? lineEnd : ed->length()) - lineStart;
            // An empty final line has nothing to style, so the loop stops.
            if (length <= 0)
                break;
            QByteArray text(int(length), '\0');
            ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, lineStart, lineStart + length, text.data());
            state = fn(text, state, styles);
            // Storing the end state lets a later call resume at any following line without
            // rescanning from the top.
            ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, state);
            // Equal neighbouring styles are sent as one run: styles 0,0,1,1,1 become setStyling(2,
            // 0) and then setStyling(3, 1).
            int runStart = 0;
            for (int i = 1; i <= styles.size(); ++i)
                if (i == styles.size() || styles.at(i) != styles.at(runStart)) {
                    setStyling(i - runStart, uchar(styles.at(runStart)));
                    runStart = i;
                }
        }
    }

private:
    QPointer<TQNHighlighter> h;
    LineFn fn;
    QByteArray language_;
};

// The control's own default: letters, digits, "_" and every byte from 128 up.
const QByteArray &defaultWordChars()
{
    // Built once, on the first call.
    static const QByteArray chars = [] {
        QByteArray c("_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
        for (int b = 0x80; b <= 0xFF; ++b)
            c.append(char(b));
        return c;
    }();
    return chars;
}

struct ThemeLook {
    QFont font;
    QColor color;
    QColor paper;
};

// Reads the theme properties back. Without them it uses the palette's Text and Base colours and
// the system fixed-width font, and a positive read-mode size replaces the font's point size.
ThemeLook editorLook(const QsciScintilla *editor)
{
    ThemeLook look;
    look.font = editor->property(kFontProperty).value<QFont>();
    look.color = editor->property(kColorProperty).value<QColor>();
    look.paper = editor->property(kPaperProperty).value<QColor>();
    if (!look.color.isValid())
        look.color = QApplication::palette().color(QPalette::Text);
    if (!look.paper.isValid())
        look.paper = QApplication::palette().color(QPalette::Base);
    // The property's presence is tested, not the QFont, because value<QFont>() of a missing
    // property still yields a usable default font.
    if (!editor->property(kFontProperty).isValid())
        look.font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (const int readSize = editor->property(kReadSizeProperty).toInt(); readSize > 0)
        look.font.setPointSize(readSize);
    return look;
}

// Puts the highlighter's attributes over the theme's font and colours on every
// style the lexer describes.
void styleLexer(QsciLexer *lexer, const TQNHighlighter *h, const ThemeLook &look)
{
    lexer->setDefaultFont(look.font);
    lexer->setDefaultColor(look.color);
    lexer->setDefaultPaper(look.paper);
    // Covers every Scintilla style number, but only styles the lexer names. Each style starts from
    // the theme look, so attribute bits that are absent switch bold, italic, underline and
    // strike-out off again. The bits are 1 bold, 2 italic, 4 underline and 8 strike-out, so Style
    // 5 means bold and underline.
    for (int style = 0; style < 256; ++style) {
        if (lexer->description(style).isEmpty())
            continue;
        QColor fg = look.color;
        QColor bg = look.paper;
        QFont font = look.font;
        const int a = h->AttributeOfStyle(style);
        if (a >= 0) {
            const THighlighterAttribute &attr = h->Attributes.at(a);
            // An attribute colour of clNone or clDefault is invalid, so the theme's colour stays.
            if (const QColor c = ToQColor(attr.Foreground); c.isValid())
                fg = c;
            if (const QColor c = ToQColor(attr.Background); c.isValid())
                bg = c;
            font.setBold(attr.Style & 1);
            font.setItalic(attr.Style & 2);
            font.setUnderline(attr.Style & 4);
            font.setStrikeOut(attr.Style & 8);
        }
        lexer->setColor(fg, style);
        lexer->setPaper(bg, style);
        lexer->setFont(font, style);
        lexer->setEolFill(false, style);
    }
}

void applyPlainLook(QsciScintilla *editor, const ThemeLook &look)
{
    editor->setFont(look.font);
    editor->setColor(look.color);
    editor->setPaper(look.paper);
}

// Restyles the text with the editor's current look (lexer styles or the plain look).
void restyle(QsciScintilla *editor)
{
    const ThemeLook look = editorLook(editor);
    // Lexer styling needs both a lexer and a highlighter still alive; otherwise the editor-wide
    // plain look is set.
    if (QsciLexer *lexer = editor->lexer(); lexer && EditorHighlighter(editor))
        styleLexer(lexer, EditorHighlighter(editor), look);
    else
        applyPlainLook(editor, look);
}

bool inReadMode(const QsciScintilla *editor) { return editor->property(kReadSizeProperty).toInt() > 0; }

// Caret and caret line: hidden in read mode, the theme's otherwise.
void applyCaretLook(const TQNSynEditTheme &theme, QsciScintilla *editor)
{
    const QColor active = ToQColor(theme.ActiveLineColor);
    // With clNone as the active-line colour, or in read mode, the caret line is hidden.
    const bool showLine = active.isValid() && !inReadMode(editor);
    editor->setCaretLineVisible(showLine);
    if (showLine)
        editor->setCaretLineBackgroundColor(active);
    if (inReadMode(editor))
        editor->SendScintilla(QsciScintillaBase::SCI_SETCARETSTYLE, QsciScintillaBase::CARETSTYLE_INVISIBLE);
    else
        ApplyCaretShape(theme, editor, editor->overwriteMode());
}

} // namespace

QColor ToQColor(TColor color)
{
    // Both special values give an invalid colour, which each caller replaces with its own
    // fallback.
    if (color == clNone || color == clDefault)
        return {};
    if (IsSystemColor(color))
        return QApplication::palette().color(QPalette::Active, paletteRole(SystemColorIndex(color)));
    // Plain colours keep red in the low byte: clRed, 0x0000FF, gives red 255, green 0, blue 0.
    return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
}

namespace {

QFont familyOf(const TQNFont &font)
{
    // A missing family falls back to the system fixed-width font; size and style are set by the
    // callers.
    if (QFontDatabase::hasFamily(font.Name))
        return QFont(font.Name);
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

} // namespace

// Measures the family at 100 pixels and scales: if ascent plus descent is 120 there, a 24-pixel
// cell gives 24 * 100 / 120 = 20. Zero metrics return cellHeight unchanged.
double MeasuredCharacterHeight(const TQNFont &font, int cellHeight)
{
    QFont f = familyOf(font);
    f.setBold(font.Style & 1);
    f.setItalic(font.Style & 2);
    f.setPixelSize(100);
    const QFontMetricsF metrics(f);
    const double cell = metrics.ascent() + metrics.descent();
    return cell > 0 ? cellHeight * 100.0 / cell : cellHeight;
}

QFont ToQFont(const TQNFont &font)
{
    QFont f = familyOf(font);
    // A positive Height is a pixel cell, turned into points at 96 pixels per inch: 20 pixels give
    // 20 * 72 / 96 = 15 points, and never less than 1. Otherwise Size() is used.
    if (font.Height > 0)
        f.setPointSize(std::max(1, int(std::lround(MeasuredCharacterHeight(font, font.Height) * 72.0 / 96.0))));
    else
        f.setPointSize(font.Size());
    f.setBold(font.Style & 1);
    f.setItalic(font.Style & 2);
    f.setUnderline(font.Style & 4);
    f.setStrikeOut(font.Style & 8);
    // Fixed pitch is only ever switched on here, never off.
    if (font.Pitch == fpFixed)
        f.setFixedPitch(true);
    return f;
}

QsciLexer *CreateLexer(TQNHighlighter *h, QObject *parent)
{
    // No highlighter means no lexer, the same as TLexerKind::None.
    if (!h)
        return nullptr;
    switch (h->Lexer) {
    case TLexerKind::None: return nullptr;
    case TLexerKind::Cpp: return new QsciLexerCPP(parent);
    case TLexerKind::CSharp: return new QsciLexerCSharp(parent);
    case TLexerKind::Java: return new QsciLexerJava(parent);
    case TLexerKind::JavaScript: return new QsciLexerJavaScript(parent);
    case TLexerKind::Resource: return new TQNResourceLexer(h, parent);
    case TLexerKind::Fortran: return new QsciLexerFortran(parent);
    case TLexerKind::Pascal: return new QsciLexerPascal(parent);
    case TLexerKind::CSS: return new QsciLexerCSS(parent);
    case TLexerKind::HTML: return new QsciLexerHTML(parent);
    case TLexerKind::XML: return new QsciLexerXML(parent);
    case TLexerKind::Php: return new TQNPhpLexer(parent);
    case TLexerKind::Batch: return new QsciLexerBatch(parent);
    case TLexerKind::Perl: return new QsciLexerPerl(parent);
    case TLexerKind::Python: return new QsciLexerPython(parent);
    case TLexerKind::SQL: return new QsciLexerSQL(parent);
    case TLexerKind::Properties: return new QsciLexerProperties(parent);
    case TLexerKind::Named: return new TQNNamedLexer(h, parent);
    case TLexerKind::Dfm: return new TQNLineLexer(h, &LexDfmLine, parent);
    case TLexerKind::Msg: return new TQNLineLexer(h, &LexMsgLine, parent);
    case TLexerKind::Bash: return new QsciLexerBash(parent);
    case TLexerKind::Makefile: return new QsciLexerMakefile(parent);
    case TLexerKind::CMake: return new QsciLexerCMake(parent);
    case TLexerKind::Markdown: return new QsciLexerMarkdown(parent);
    case TLexerKind::Json: return new QsciLexerJSON(parent);
    case TLexerKind::Yaml: return new QsciLexerYAML(parent);
    case TLexerKind::Diff: return new QsciLexerDiff(parent);
    case TLexerKind::Lua: return new QsciLexerLua(parent);
    }
    // Reached only for a value that none of the cases names.
    return nullptr;
}

TQNHighlighter *EditorHighlighter(const QsciScintilla *editor)
{
    const THighlighterLink *link = highlighterLink(editor);
    return link ? link->highlighter.data() : nullptr;
}

void SetEditorHighlighter(QsciScintilla *editor, TQNHighlighter *h)
{
    // The old lexer is kept so it can be released after the new lexer (or none) has been
    // installed.
    QsciLexer *old = editor->lexer();
    const ThemeLook look = editorLook(editor);
    QsciLexer *lexer = CreateLexer(h, editor);
    if (lexer) {
        styleLexer(lexer, h, look);
        // Word characters belong to the text: replace the general highlighter's set.
        const char *chars = lexer->wordCharacters();
        // A lexer without its own set gets the control's default characters.
        editor->SendScintilla(QsciScintillaBase::SCI_SETWORDCHARS, 0UL,
                              chars ? chars : defaultWordChars().constData());
        editor->setLexer(lexer);
        // The lexer is the connection's context, so deleting the lexer ends the connection.
        // editorLook is re-read on each change, so theme updates made since then are kept.
        QObject::connect(h, &TQNHighlighter::AttributesChanged, lexer, [lexer, h, editor] {
            styleLexer(lexer, h, editorLook(editor));
        });
    } else {
        editor->setLexer(nullptr);
        // The null lexer styles nothing, however long the text.
        editor->SendScintilla(QsciScintillaBase::SCI_SETLEXER, QsciScintillaBase::SCLEX_NULL);
        editor->SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
        applyPlainLook(editor, look);
        // Only a highlighter without a lexer supplies its own word characters.
        if (h && !h->WordChars.isEmpty())
            editor->SendScintilla(QsciScintillaBase::SCI_SETWORDCHARS, 0UL, h->WordChars.constData());
    }
    // Only a lexer owned by this editor is deleted, and only once control returns to the event
    // loop.
    if (old && old->parent() == editor)
        old->deleteLater();
    THighlighterLink *link = highlighterLink(editor);
    // One link per editor: created on first use, then reused.
    if (!link)
        link = new THighlighterLink(editor);
    link->highlighter = h;
}

void EditorThemeLook(const QsciScintilla *editor, QFont *font, QColor *color, QColor *paper)
{
    ThemeLook look = editorLook(editor);
    // The stored font replaces the read-mode-sized one, so callers get the theme's own size even
    // while read mode is on.
    if (const QVariant stored = editor->property(kFontProperty); stored.isValid())
        look.font = stored.value<QFont>();
    if (font)
        *font = look.font;
    if (color)
        *color = look.color;
    if (paper)
        *paper = look.paper;
}

void CopyEditorLook(const QsciScintilla *source, QsciScintilla *copy, bool highlight)
{
    // The read-mode size is not copied, so the copy shows text at the theme's normal size.
    for (const char *name : {kFontProperty, kColorProperty, kPaperProperty})
        copy->setProperty(name, source->property(name));
    // SetEditorHighlighter reads the copied properties, so the copy's lexer gets the source's
    // look.
    SetEditorHighlighter(copy, highlight ? EditorHighlighter(source) : nullptr);
}

void ApplyCaretShape(const TQNSynEditTheme &theme, QsciScintilla *editor, bool overwrite)
{
    const TCaretType shape = overwrite ? theme.OverwriteCaret : theme.InsertCaret;
    // Half block counts as block; every other shape is drawn as a line, and the horizontal-line
    // shape makes it 2 pixels wide.
    const bool block = shape == ctBlock || shape == ctHalfBlock;
    editor->SendScintilla(QsciScintillaBase::SCI_SETCARETSTYLE,
                          block ? QsciScintillaBase::CARETSTYLE_BLOCK : QsciScintillaBase::CARETSTYLE_LINE);
    editor->setCaretWidth(shape == ctHorizontalLine ? 2 : 1);
}

void ApplyTo(const TQNSynEditTheme &theme, QsciScintilla *editor)
{
    ThemeLook look;
    look.font = ToQFont(theme.Font);
    look.color = ToQColor(theme.Font.Color);
    if (!look.color.isValid())
        look.color = QApplication::palette().color(QPalette::Text);
    look.paper = ToQColor(theme.Color);
    if (!look.paper.isValid())
        look.paper = QApplication::palette().color(QPalette::Base);
    // Stored before restyle so that editorLook, and any later lexer styling, sees this theme.
    editor->setProperty(kFontProperty, look.font);
    editor->setProperty(kColorProperty, look.color);
    editor->setProperty(kPaperProperty, look.paper);
    // While read mode is on, its size follows the theme's read font size, at least 1.
    if (inReadMode(editor))
        editor->setProperty(kReadSizeProperty, qMax(1, theme.ReadFontSize));
    restyle(editor);

    QColor selBack = ToQColor(theme.SelectedBackground);
    QColor selFore = ToQColor(theme.SelectedForeground);
    // Without a theme selection colour, the palette's highlight colour is used; without a
    // selection text colour, the foreground is reset so the text keeps its own colours.
    editor->setSelectionBackgroundColor(selBack.isValid() ? selBack : QApplication::palette().color(QPalette::Highlight));
    if (selFore.isValid())
        editor->setSelectionForegroundColor(selFore);
    else
        editor->resetSelectionForegroundColor();

    // Gutter: the line-number margin (margin 0).
    const TSavedGutter &g = theme.Gutter;
    editor->setMarginsFont(ToQFont(g.Font));
    if (const QColor c = ToQColor(g.Color); c.isValid())
        editor->setMarginsBackgroundColor(c);
    if (const QColor c = ToQColor(g.Font.Color); c.isValid())
        editor->setMarginsForegroundColor(c);
    // Line numbers show only when the gutter is visible and numbering is on.
    editor->setMarginLineNumbers(0, g.Visible && g.ShowLineNumbers);
    if (!g.Visible) {
        editor->setMarginWidth(0, 0);
    } else if (g.ShowLineNumbers) {
        // With AutoSize, the digit count grows to fit the line count: DigitCount 3 and 12345 lines
        // give 5 digits, measured as "99999" plus both offsets. With AutoSize that width is used
        // as is; otherwise it is never narrower than g.Width.
        const int digits = g.AutoSize ? qMax(g.DigitCount, int(QString::number(editor->lines()).size()))
                                      : g.DigitCount;
        const int width = QFontMetrics(ToQFont(g.Font)).horizontalAdvance(QString(digits, QLatin1Char('9')))
            + g.LeftOffset + g.RightOffset;
        editor->setMarginWidth(0, g.AutoSize ? width : qMax(width, g.Width));
    } else {
        editor->setMarginWidth(0, g.Width);
    }

    // A column of 0 or less turns the edge off; an invalid edge colour falls back to light grey.
    if (theme.RightEdgeAt > 0) {
        editor->setEdgeMode(QsciScintilla::EdgeLine);
        editor->setEdgeColumn(theme.RightEdgeAt);
        const QColor c = ToQColor(theme.RightEdgeColor);
        editor->setEdgeColor(c.isValid() ? c : QColor(Qt::lightGray));
    } else {
        editor->setEdgeMode(QsciScintilla::EdgeNone);
    }

    // A dark background needs a light caret: the caret takes the text colour.
    editor->setCaretForegroundColor(look.color);
    applyCaretLook(theme, editor);
    // Repaints at once so the new colours show without waiting for an edit.
    editor->viewport()->update();
    // Called last, after everything above has been applied.
    if (theme.OnThemeChange)
        theme.OnThemeChange();
}

void ApplyReadMode(const TQNSynEditTheme &theme, QsciScintilla *editor, bool on)
{
    // Restyling only when the size changes keeps caret-only calls (Insert) cheap.
    const int size = on ? qMax(1, theme.ReadFontSize) : 0;
    // A size of 0 means read mode is off; on, the size is at least 1.
    if (editor->property(kReadSizeProperty).toInt() != size) {
        editor->setProperty(kReadSizeProperty, size);
        restyle(editor);
    }
    // The caret look is reapplied on every call, whether or not the size changed.
    applyCaretLook(theme, editor);
}

void ApplyToolTheme(QWidget *view, const TQNSynEditTheme &theme)
{
    view->setFont(ToQFont(theme.ToolFont));
    QPalette palette = view->palette();
    // An invalid tool colour leaves the view's palette entry as it was.
    if (const QColor background = ToQColor(theme.ToolColor); background.isValid())
        palette.setColor(QPalette::Base, background);
    if (const QColor foreground = ToQColor(theme.ToolFont.Color); foreground.isValid())
        palette.setColor(QPalette::Text, foreground);
    // The highlight is set for both active and inactive groups, so the current row keeps its
    // colour when the view loses focus.
    if (theme.ToolActiveLineColor != clNone) {
        const QColor active = ToQColor(theme.ToolActiveLineColor);
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::Highlight, active);
    }
    view->setPalette(palette);
}
