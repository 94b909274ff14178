#include "filetypes/QNFileTypeCommands.h"

#include "filetypes/QNEditorHighlighting.h"
#include "filetypes/QNFileTypes.h"
#include "filetypes/QNHelp.h"
#include "filetypes/QNHighlighters.h"

#include <Qsci/qsciscintilla.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

TQNHighlighter *ApplyFileType(QsciScintilla *editor, const TFileTypeItem &type, const TQNHighlighters &registry)
{
    TQNHighlighter *h = registry.FindByName(type.Highlighter);
    if (EditorHighlighter(editor) != h || !h)
        SetEditorHighlighter(editor, h);
    editor->setAutoIndent(type.AutoIndent);
    // Tab and Backspace in leading white space move by indentation levels.
    editor->setTabIndents(type.SmartTab);
    editor->setBackspaceUnindents(type.SmartTab);
    editor->setIndentationsUseTabs(type.UseTab);
    // A stored width of zero or of millions would stall every line's layout.
    editor->setTabWidth(qBound(1, type.TabWidth, 64));
    return h;
}

QString TemplateLibraryPath(const TFileTypeItem &type, const QString &programFolder)
{
    const QString path = programFolder + QStringLiteral("/Autocomplete/") + type.Autocomplete;
    return QFileInfo(path).isFile() ? path : QString();
}

bool CanShowFileTypeHelp(const TFileTypeItem *type)
{
    return type && !type->Help.isEmpty() && QFileInfo(type->Help).isFile();
}

QString HelpKeyword(QsciScintilla *editor)
{
    // The caret as a byte position of the control's UTF-8 text: its character
    // index counts code points, which a QString index does not.
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret);
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    const QByteArray bytes = editor->bytes(int(start), int(end)).left(end - start);
    const QString before = QString::fromUtf8(bytes.left(caret - start));
    return WordAt(QString::fromUtf8(bytes), int(before.size()));
}

bool ShowFileTypeHelp(QsciScintilla *editor, const TFileTypeItem &type)
{
    if (!CanShowFileTypeHelp(&type))
        return false;
    const QString word = HelpKeyword(editor);
    // An absolute path cannot be taken for a viewer's option.
    const QString help = QFileInfo(type.Help).absoluteFilePath();
    switch (HelpKindOf(type.Help)) {
    case THelpKind::Html:
        return QDesktopServices::openUrl(QUrl::fromLocalFile(help));
    case THelpKind::Chm: {
        // Arguments go straight to the program, never through a shell.
        if (const QString kchm = QStandardPaths::findExecutable(QStringLiteral("kchmviewer")); !kchm.isEmpty()) {
            QStringList args;
            if (!word.isEmpty())
                args << QStringLiteral("-sindex") << word;
            args << help;
            return QProcess::startDetached(kchm, args);
        }
        for (const char *viewer : {"xchm", "chmsee", "okular"})
            if (const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(viewer)); !exe.isEmpty())
                return QProcess::startDetached(exe, {help});
        return false;
    }
    case THelpKind::Hlp:
    case THelpKind::None:
        return false;
    }
    return false;
}
