// Export of a large C++ document to HTML against the time its highlighter takes
// to colour it: the export colours the whole text and writes it, so the goal is
// at most three times the colouring alone.
// Usage: QT_QPA_PLATFORM=offscreen bench_export [megabytes=100]

#include "documents/EditorControl.h"
#include "filetypes/QNEditorHighlighting.h"
#include "filetypes/QNHighlighter.h"
#include "filetypes/QNHighlighters.h"
#include "filetypes/QNSynEditTheme.h"
#include "platform/AtomicFile.h"
#include "shell/DocumentOutput.h"
#include "shell/ExtSynExporterHTML.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A non-numeric argument makes toInt() return 0, so the text stays empty and the loop below
    // never runs.
    const int megabytes = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
    QTextStream out(stdout);

    // The block mixes a line comment, code, a preprocessor macro, a string with escaped quotes and
    // Cyrillic text. It also holds "&" and "<", which HTML must escape, and non-ASCII letters that
    // the windows-1251 output has to convert.
    const QByteArray block = "// a comment line with some words in it & <tags>\n"
                             "int function_name(int a, const char *b) { return a + 42; /* done */ }\n"
                             "#define MACRO(x) ((x) * 2)\n"
                             "static const char *text = \"a string literal with \\\"quotes\\\"\";\n"
                             "\tif (a < b && b > c) { x = y; } // Кириллица\n";
    QByteArray text;
    // One extra block is reserved because the loop below stops only after the size reaches the
    // target. The last append can therefore pass the target by up to block.size() - 1 bytes.
    text.reserve(qsizetype(megabytes) * 1024 * 1024 + block.size());
    while (text.size() < qsizetype(megabytes) * 1024 * 1024)
        text += block;

    QObject owner;
    TQNHighlighters hl;
    hl.RegisterAll(CreateHighlighters(&owner));
    TQNHighlighter *cpp = hl.FindByName(QStringLiteral("C/C++"));
    TQNSynEditTheme theme;

    // Both controls are prepared by this same lambda, so the two timings start from controls set
    // up identically.
    auto makeControl = [&](TEditorControl &control) {
        ApplyTo(theme, &control);
        SetEditorHighlighter(&control, cpp);
        control.LoadUtf8(text, false);
    };

    // This control is used only for colouring. The export below runs on a separate control, so it
    // cannot reuse the styles made here.
    TEditorControl colourOnly;
    makeControl(colourOnly);
    QElapsedTimer t;
    t.start();
    // An end of -1 asks Scintilla to style from position 0 to the end of the document.
    colourOnly.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    const qint64 colourise = t.elapsed();
    out << "colourise " << text.size() / (1024 * 1024) << " MB: " << colourise << " ms" << Qt::endl;

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.html"));
    TEditorControl control;
    makeControl(control);
    // The export look is taken before the timer restarts, so only the writing is timed.
    const Korvex::TExportLook look = TDocumentOutput::ExportLook(&control, cpp);
    t.restart();
    // Every piece the exporter produces goes straight to the atomic writer. The `ok` flag of the
    // result tells whether the file was written.
    const Korvex::WriteResult written = Korvex::WriteFileAtomic(target, [&](const Korvex::TPieceWriter &write) {
        Korvex::TExtSynExporterHTML exporter([&write](QByteArrayView piece) { write(piece); });
        exporter.SetCodepage(1251);
        exporter.Begin(look);
        // The whole text is read with its styles and handed to the exporter in chunks, as byte and
        // style pairs.
        control.ReadStyledText(0, control.TextLength(),
                               [&exporter](QByteArrayView bytes, QByteArrayView styles) { exporter.AddText(bytes, styles); });
        exporter.End();
    });
    const qint64 exported = t.elapsed();
    out << "export to HTML (windows-1251, colouring included): " << exported << " ms, "
        << QFileInfo(target).size() / (1024 * 1024) << " MB written" << (written.ok ? "" : " FAILED") << Qt::endl;
    // A colouring time of 0 ms gives a ratio of 0, which counts as met. For example, 800 ms of
    // colouring and 2000 ms of export give 2.50.
    const double ratio = colourise > 0 ? double(exported) / double(colourise) : 0;
    out << "ratio " << QString::number(ratio, 'f', 2) << " (goal <= 3.00): " << (ratio <= 3.0 ? "ok" : "MISSED")
        << Qt::endl;
    // The exit code is 0 only when the file was written and the ratio is at most 3.
    return written.ok && ratio <= 3.0 ? 0 : 1;
}
