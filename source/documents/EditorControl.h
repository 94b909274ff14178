#pragma once

#include <Qsci/qsciscintilla.h>

#include "encodings/TextFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QPair>

#include <functional>

class ILoader;

// The document's text editor control: QScintilla in UTF-8 mode with the few typed
// operations the program needs, so raw Scintilla messages stay in this class.
// Modification notifications after a change are switched off (QScintilla converts
// positions on each, which makes typing in huge texts slow); changes are reported
// through contentChanged and caretMoved, which come from Scintilla's update
// notification, contentChanged only when a change of the text was announced.
class TEditorControl : public QsciScintilla {
    Q_OBJECT

public:
    explicit TEditorControl(QWidget *parent = nullptr);

    // Replaces the whole text without undo history and marks it unmodified.
    // largeFile: no styling storage, no lexer, no wrapping.
    void LoadUtf8(const QByteArray &text, bool largeFile);
    // The text as the control holds it, without a copy; valid until the next edit.
    QByteArrayView Utf8View() const;
    // The bytes [start, end) alone, without a copy; valid until the next edit.
    // Cheaper than Utf8View after an edit far from the end of a huge text,
    // whose bytes up to the end would be moved to make the text contiguous.
    QByteArrayView Utf8Range(qsizetype start, qsizetype end) const;
    // A large-file document with room for textSize bytes, to be filled on another
    // thread through the loader interface; nothing changes in the view meanwhile.
    ILoader *CreateLoader(qsizetype textSize);
    // Shows the filled document in place of the current one (large-file mode): the
    // settings of the document carry over, and so do caret, selection and scroll.
    // Takes the loader's reference; unmodified, with an empty undo history.
    // breaks: the loaded text's line breaks, counted while it was read.
    void ShowLoaded(ILoader *loader, const Korvex::TLineBreakCount &breaks);
    qsizetype TextLength() const;
    int LineCount() const;
    bool IsLargeFile() const { return FLargeFile; }

    // 1-based caret line and character column.
    int CaretLine() const;
    int CaretColumn() const;
    // Code point of the character at the caret; 0 at the end of a line.
    uint CharCodeAtCaret() const;
    // Raw bytes of the character at the caret (for 8-bit code pages).
    QByteArray Utf8CharAtCaret() const;

    // Character units, as the user sees them: lines and columns count from 1, a
    // column counts code points with a tab as one, and an offset counts code
    // points from the text's start with line breaks as stored (CR LF is two).
    // Conversions go through the control's character index, built on first use.
    qsizetype CharOffsetFromPosition(qsizetype bytePos) const;
    // Clamped to the text.
    qsizetype PositionFromCharOffset(qsizetype charOffset) const;
    int LineFromPosition(qsizetype bytePos) const;
    int ColumnFromPosition(qsizetype bytePos) const;
    // The line is clamped to the text, the column to the line's end before its break.
    qsizetype PositionFromLineColumn(int line, int column) const;

    // Scrolls so that a 0-based line is in the middle of the view.
    void CenterLine(int line);
    // Byte positions of the selection start and end (the caret when nothing is selected).
    qsizetype SelectionStartPosition() const;
    qsizetype CaretPosition() const;
    // The byte position where the line holding bytePos starts.
    qsizetype LineStartPosition(qsizetype bytePos) const;
    qsizetype SelectionEndPosition() const;
    // What a text command works on: the selection, or the whole text when nothing
    // is selected (then returns true).
    bool SelectionOrAll(qsizetype &start, qsizetype &end) const;
    // The bytes of [start, end), without a copy; valid until the next edit.
    QByteArrayView RangeView(qsizetype start, qsizetype end) const;
    // Where the buffer's gap is: a range on one side of it is read without moving text.
    qsizetype GapPosition() const;
    // What a search starts from: the selection when it lies on one line, else the
    // word at the caret (empty when there is none).
    QString SearchTextAtCaret() const;
    // Replaces the bytes of [start, end) as one undo step. Only the part that
    // differs is touched: bytes the new text shares at either end stay in place.
    // Returns false when the new text equals the old, or when the text could not
    // hold it (see RoomFor; editRefused is emitted then and nothing changes).
    bool ReplaceRange(qsizetype start, qsizetype end, QByteArrayView text);
    // Whether the text may grow by `growth` bytes: a document with 32-bit line
    // tables (all but the largest files) holds at most 2 GB.
    bool RoomFor(qsizetype growth) const;
    // The line breaks of the whole text: counted where the text lies once, then
    // kept up to date by each change, so asking after every edit costs nothing.
    Korvex::TLineBreakCount CountLineBreaks() const;
    // Whether that count is at hand, so that asking reads none of the text.
    bool LineBreaksCounted() const { return FBreaksKnown; }
    // Turns every line break into the style (SC_EOL_*) as one undo step.
    bool ConvertLineBreaks(int scintillaEolMode);
    void SetCaretPosition(qsizetype bytePos);
    // One replacement of a span of the text as it stands before any of a batch.
    struct TSpanEdit {
        qsizetype Start = 0;
        qsizetype End = 0;
        QByteArray Text;
    };
    // Replaces sorted, non-overlapping spans front to back as one undo step, so
    // the gap moves once through the text and marks on lines between the spans
    // stay where they are. False, with nothing changed, when the text could not hold them.
    bool ReplaceSpans(const QList<TSpanEdit> &edits);
    // Where the character at a byte position is drawn, in widget coordinates:
    // its left edge and the top and bottom of its line.
    QRect PositionRect(qsizetype bytePos) const;
    // The highlighter's style of the byte at a position, styling the text up
    // to there first; whether a style is one of the highlighter's keyword styles.
    int StyleAt(qsizetype bytePos);
    bool IsKeywordStyle(int style) const;
    // Colours [start, end) with the highlighter and hands it out in pieces: the
    // bytes and the style of each byte (all 0 without a highlighter).
    void ReadStyledText(qsizetype start, qsizetype end,
                        const std::function<void(QByteArrayView text, QByteArrayView styles)> &piece);
    void SetSavePoint();
    // Character index of the end of a 0-based line, before its line break.
    int LineEndIndex(int line) const;
    void ClearAll();
    void SetEolStyle(int scintillaEolMode);
    void SetShowWhitespace(bool show);
    void SetWordWrap(bool wrap);

    // The selection's fixed end; the caret is its moving end.
    qsizetype AnchorPosition() const;
    // Selects from anchor to caret (byte positions; a backwards selection has the
    // caret before the anchor) and scrolls the caret into view.
    void SetSelectionPositions(qsizetype anchor, qsizetype caret);
    // The scroll position: the first visible text line (from 1), and the first
    // visible column counted in blanks of the default style (from 1).
    int FirstVisibleLine() const;
    void SetFirstVisibleLine(int line);
    int FirstVisibleColumn() const;
    void SetFirstVisibleColumn(int column);

    // Read mode: no caret, read-only, arrow keys scroll, Home/End go to the text's ends.
    void SetReadMode(bool on);
    bool ReadMode() const { return FReadMode; }

    // A preview: read-only, no caret, no focus, clicks and drags ignored (the wheel
    // scrolls), words wrapped, no margins, no right edge.
    void SetPreviewMode();
    // Byte position where the first text line in view starts.
    qsizetype FirstVisiblePosition() const;

    // Moves the caret to a click position outside the selection (right click).
    void MoveCaretToPoint(const QPoint &pos);

    // The byte range of whole lines under the selection (the caret line without
    // one), without the last line's break; a selection that ends at the start of
    // a line does not take that line.
    void WholeLinesRange(qsizetype &start, qsizetype &end) const;
    // Byte position of the character at a point of the viewport; -1 outside the text.
    qsizetype PositionAtPoint(const QPoint &pos) const;
    // The middle of the character at a byte position, in viewport coordinates.
    QPoint PointFromPosition(qsizetype pos) const;
    // How many characters of the default font fit across the text area.
    int VisibleColumns() const;

    // Matching-bracket marks at the caret (or just before it): the pair in
    // `color`, a bracket without its partner in yellow. Only with a highlighter,
    // outside read mode and with nothing selected; runs on every caret move
    // while the theme has a bracket colour.
    void HighlightBrackets(const QColor &color);
    void ClearBracketHighlight();
    // The partner of the bracket at pos (-1: none within reach; -2: no bracket there).
    qsizetype MatchingBracket(qsizetype pos) const;
    enum TBracketMark { bmNone, bmPair, bmLone };
    TBracketMark BracketMarkAt(qsizetype pos) const;

    // Spelling marks: a red squiggle under unknown words. The ranges of the text
    // in view, one per visible line from the text area's left edge to its right
    // edge (byte positions), are what the underlining looks at.
    void SetSpellMark(qsizetype start, qsizetype end);
    void ClearSpellMarks(qsizetype start, qsizetype end);
    bool HasSpellMark(qsizetype pos) const;
    QList<QPair<qsizetype, qsizetype>> VisibleRanges() const;
    // The byte range of the line that holds pos, without its break.
    QPair<qsizetype, qsizetype> LineRangeAt(qsizetype pos) const;

    // Link marks: link words drawn in the link colour, underlined when asked.
    // The look is set only when it changes (a change repaints the whole view).
    void SetLinkLook(const QColor &color, bool underline);
    void SetLinkMark(qsizetype start, qsizetype end);
    void ClearLinkMarks(qsizetype start, qsizetype end);
    // The marked runs that lie in [start, end), clipped to it.
    QList<QPair<qsizetype, qsizetype>> LinkMarks(qsizetype start, qsizetype end) const;

    // Marks. Each mark has a tracking marker of its own that only follows its
    // line through edits (a deleted line's markers join the surviving line);
    // the mark margin shows one picture per line, a marker number per mark type.
    static constexpr int MarkMargin = 1;
    void DefineMarkPictures(const QList<QImage> &pictures);
    // Lines count from 1. MarkerLine is 0 when the handle is gone (a new text
    // document after a load takes every marker with the old one).
    int AddTrackingMarker(int line);
    void DeleteMarker(int handle);
    int MarkerLine(int handle) const;
    // Replaces the pictures shown: (line, picture) pairs.
    void ShowMarkPictures(const QList<QPair<int, int>> &linesAndPictures);

    // Styling stays lazy: QScintilla's own recolouring styles the whole text at once.
    void recolor(int start = 0, int end = -1) override;
    void paste() override;

signals:
    void contentChanged();
    // An edit (typed, pasted, dropped or made by a command) was not made because
    // the text could not hold it.
    void editRefused();
    // Right before each insertion or deletion of text (at once, even in a hidden
    // window): what the recovery journal follows.
    void textAboutToChange(bool insert, qsizetype position, qsizetype length);
    void caretMoved();
    void filesDropped(const QStringList &fileNames);
    void contextMenuAt(const QPoint &globalPos);
    // The view scrolled (either way) or changed its size.
    void viewScrolled();
    // Insert toggled between inserting and overwriting: the caret takes the other shape.
    void overwriteModeToggled();
    // Ctrl+/ : toggle the comment marker of the selected lines.
    void toggleCommentRequested();
    // Ctrl+J: expand the code template named left of the caret.
    void expandTemplateRequested();
    // Ctrl and Alt pressed together (true) or one of them released (false).
    void linkKeysChanged(bool held);
    // The mouse moved over the text, or a button was pressed on it (viewport coordinates).
    void mouseMovedOverText(const QPoint &pos, Qt::KeyboardModifiers modifiers);
    // A left or middle click on the text; handled when a link was opened.
    void textClicked(const QPoint &pos, Qt::KeyboardModifiers modifiers, bool *handled);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // Large texts up to this size get 32-bit positions (see largeDocumentOptions).
    static constexpr qsizetype NarrowDocumentLimit = qsizetype(1536) << 20;
    static long largeDocumentOptions(qsizetype textSize);
    void onUpdateUi(int updated);
    void setupBracketIndicators();
    void setupSpellIndicator();
    void setupLinkIndicators();
    // Fills (on) or clears an indicator over [start, end), clipped to the text.
    void setIndicatorRange(int indicator, qsizetype start, qsizetype end, bool on);
    void restrictNotifications();
    // Shows a new Scintilla document (taking its reference) with the old one's settings.
    void showDocument(long doc, bool largeFile);
    // Wraps lines or not, with the layout cache that suits either.
    void applyWrap(bool wrap);
    void ensureCharacterIndex() const;
    // Brings the count of line breaks up to date before an insertion (text) or a deletion.
    // Emits editRefused when the control refused an edit since the last call.
    void reportRefusedEdit();
    void noteBreakChange(bool insert, qsizetype position, const char *text, qsizetype length);
    bool autoCorrectWordEnd(QKeyEvent *event);

    bool FLargeFile = false;
    bool FReadMode = false;
    bool FPreview = false;
    bool FWordWrap = false;
    // A text change was announced and not yet reported by contentChanged.
    bool FTextChanged = false;
    // The line breaks of the text, when known (see CountLineBreaks).
    mutable Korvex::TLineBreakCount FBreaks;
    mutable bool FBreaksKnown = false;
    bool FLinkKeys = false;
    bool FBracketsShown = false;
    QColor FLinkColor;
    bool FLinkUnderline = false;
    // The last position whose character index in its line was counted (-1:
    // none), and that index; see CaretColumn.
    mutable long FColumnPos = -1;
    mutable long FColumnIndex = 0;
};
