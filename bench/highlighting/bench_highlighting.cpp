// How long a large C++ text takes to get its highlighter and first screen, and
// how much of it the control styles for that (it should style what is shown).
// Usage: QT_QPA_PLATFORM=offscreen bench_highlighting [megabytes=100]

#include "filetypes/QNEditorHighlighting.h"
#include "filetypes/QNHighlighter.h"
#include "filetypes/QNHighlighters.h"
#include "filetypes/QNSynEditTheme.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

// The document control's way: a new lexer restyles lazily from the start.
class LazyControl : public QsciScintilla
{
public:
    // The given range is not styled here. Only SCI_STARTSTYLING at `start` is sent, and `end` is
    // ignored.
    void recolor(int start, int end) override
    {
        Q_UNUSED(end);
        SendScintilla(SCI_STARTSTYLING, long(start), 0L);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // As in the export benchmark, a non-numeric size gives 0 megabytes and an empty text.
    const int megabytes = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
    QTextStream out(stdout);

    const QByteArray block = "// a comment line with some words in it\n"
                             "int function_name(int a, const char *b) { return a + 42; /* done */ }\n"
                             "#define MACRO(x) ((x) * 2)\n"
                             "static const char *text = \"a string literal\";\n";
    QByteArray text;
    text.reserve(qsizetype(megabytes) * 1024 * 1024 + block.size());
    while (text.size() < qsizetype(megabytes) * 1024 * 1024)
        text += block;

    QObject owner;
    TQNHighlighters hl;
    // Each created highlighter is added one by one. FindByName below looks them up by their
    // display name.
    for (TQNHighlighter *h : CreateHighlighters(&owner))
        hl.AddHighlighter(h);
    TQNSynEditTheme theme;

    QsciScintilla editor;
    editor.resize(1000, 700);
    ApplyTo(theme, &editor);
    QElapsedTimer t;
    t.start();
    // The text is loaded before any highlighter is chosen, so this timing covers plain loading
    // only.
    editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, text.constData());
    out << "text set (" << text.size() / (1024 * 1024) << " MB): " << t.restart() << " ms\n";

    SetEditorHighlighter(&editor, hl.FindByName("C/C++"));
    out << "C/C++ highlighter set: " << t.restart() << " ms\n";
    // grab() renders the widget offscreen, which forces a paint. SCI_GETENDSTYLED then shows how
    // many bytes the paint needed styled, compared with the whole text.
    editor.grab();
    const long styled = editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    out << "first screen painted: " << t.restart() << " ms, styled " << styled << " of " << text.size() << " bytes\n";

    // Moving to the last byte and painting measures the styling needed to show the end of a 100 MB
    // text.
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(text.size() - 1));
    editor.grab();
    out << "jump to the end and paint: " << t.restart() << " ms\n";

    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
    editor.grab();
    t.restart();
    editor.insertAt("/* ", 0, 0);
    out << "edit at the start: " << t.restart() << " ms, styled "
        << editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) << "\n";
    editor.grab();
    out << "and paint: " << t.restart() << " ms, styled " << editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED)
        << "\n";

    // A document loaded after its highlighter was chosen (the order documents use).
    LazyControl second;
    // Here the highlighter is set before the text, the reverse of the first editor, so loading the
    // text is styled through LazyControl.
    second.resize(1000, 700);
    ApplyTo(theme, &second);
    SetEditorHighlighter(&second, hl.FindByName("C/C++"));
    t.restart();
    second.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, text.constData());
    second.grab();
    out << "load into a highlighted editor and paint: " << t.restart() << " ms, styled "
        << second.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) << "\n";
    // The style at position 0 after switching shows whether the start was restyled for the new
    // lexer. The switch back to C/C++ below checks the same thing.
    SetEditorHighlighter(&second, hl.FindByName("Python"));
    second.grab();
    out << "switch a lazy control to Python and paint: " << t.restart() << " ms, styled "
        << second.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) << ", style at 0: "
        << second.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0L) << "\n";
    SetEditorHighlighter(&second, hl.FindByName("C/C++"));
    second.grab();
    out << "and back to C/C++: " << t.restart() << " ms, styled "
        << second.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) << ", style at 0: "
        << second.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0L) << "\n";

    // The background, the text colour and the Comment attribute change together. The timing then
    // covers reapplying both the theme and the attributes.
    theme.Color = clBlack;
    theme.Font.Color = clWhite;
    hl.Attributes[hl.IndexOfAttribute("Comment")].Foreground = clLime;
    t.restart();
    ApplyTo(theme, &second);
    hl.ApplyAttributes();
    second.grab();
    out << "new theme and attributes on the lazy control, painted: " << t.restart() << " ms, styled "
        << second.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) << "\n";

    // The first editor, not the lazy one, goes back to the highlighter held in hl.Default.
    SetEditorHighlighter(&editor, hl.Default);
    editor.grab();
    out << "back to the general highlighter: " << t.restart() << " ms\n";
    return 0;
}
