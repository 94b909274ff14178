#include "documents/EditorControl.h"

#include "filetypes/FileTypeModule.h"
#include "filetypes/QNEditorHighlighting.h"
#include "settings/AutoCorrect.h"
#include <Qsci/qscilexer.h>
#include <ILoader.h>

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

namespace {

// QScintilla's accessibility interface counts the characters from the start of
// the text on every caret move and edit, which makes a large text unusable.
// The control is described as a plain editable widget instead; this factory is
// installed after QScintilla's and so is asked first.
QAccessibleInterface *plainAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TEditorControl") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::EditableText);
    return nullptr;
}

} // namespace

TEditorControl::TEditorControl(QWidget *parent)
    : QsciScintilla(parent)
{
    static const bool factoryInstalled = (QAccessible::installFactory(plainAccessible), true);
    Q_UNUSED(factoryInstalled);
    setUtf8(true);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    setFont(font);
    setMarginsFont(font);
    // Editing behaviour of the control: auto-indent, spaces for tabs with smart
    // backspace, scrolling past the end.
    setAutoIndent(true);
    setIndentationsUseTabs(false);
    setBackspaceUnindents(true);
    setTabIndents(true);
    SendScintilla(SCI_SETENDATLASTLINE, 0L);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->installEventFilter(this);
    restrictNotifications();
    setupBracketIndicators();
    setupSpellIndicator();
    setupLinkIndicators();
    applyWrap(false);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &TEditorControl::onUpdateUi);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, [this](int position, int type, const char *text, int length) {
        if (type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) {
            FTextChanged = true;
            // A change at or after the counted position leaves the count valid.
            if (position < FColumnPos)
                FColumnPos = -1;
            noteBreakChange((type & SC_MOD_BEFOREINSERT) != 0, position, text, length);
            emit textAboutToChange((type & SC_MOD_BEFOREINSERT) != 0, position, length);
        }
    });
}

void TEditorControl::restrictNotifications()
{
    // Only the reports before a change: QScintilla converts positions on the
    // reports after one (see the class comment), and styling or markers report none.
    SendScintilla(SCI_SETMODEVENTMASK, long(SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE));
}

void TEditorControl::onUpdateUi(int updated)
{
    // The update also follows styling and marker changes; only text counts.
    const bool textChanged = (updated & SC_UPDATE_CONTENT) && FTextChanged;
    // Marking brackets is itself a change that brings another update: only a
    // caret move or an edit marks them again.
    if ((updated & SC_UPDATE_SELECTION) || textChanged) {
        const TColor color = FileTypeModule ? FileTypeModule->TH.HighlightBracketsColor : clNone;
        if (color != clNone)
            HighlightBrackets(ToQColor(color));
        else
            ClearBracketHighlight();
    }
    if (textChanged) {
        FTextChanged = false;
        emit contentChanged();
    }
    if (updated & (SC_UPDATE_SELECTION | SC_UPDATE_CONTENT))
        emit caretMoved();
    if (updated & (SC_UPDATE_V_SCROLL | SC_UPDATE_H_SCROLL))
        emit viewScrolled();
}

void TEditorControl::showDocument(long doc, bool largeFile)
{
    // Indentation settings, code page and line-break mode belong to the Scintilla
    // document: the new one gets the old one's values.
    static constexpr int documentSettings[][2] = {
        {SCI_GETUSETABS, SCI_SETUSETABS},         {SCI_GETTABWIDTH, SCI_SETTABWIDTH},
        {SCI_GETINDENT, SCI_SETINDENT},           {SCI_GETTABINDENTS, SCI_SETTABINDENTS},
        {SCI_GETBACKSPACEUNINDENTS, SCI_SETBACKSPACEUNINDENTS}, {SCI_GETCODEPAGE, SCI_SETCODEPAGE},
        {SCI_GETEOLMODE, SCI_SETEOLMODE},
    };
    long values[std::size(documentSettings)];
    for (size_t i = 0; i < std::size(documentSettings); ++i)
        values[i] = SendScintilla(documentSettings[i][0]);
    const long index = SendScintilla(SCI_GETLINECHARACTERINDEX);
    SendScintilla(SCI_SETDOCPOINTER, 0UL, doc);
    FColumnPos = -1;
    FBreaksKnown = false;
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, doc);
    for (size_t i = 0; i < std::size(documentSettings); ++i)
        SendScintilla(documentSettings[i][1], static_cast<unsigned long>(values[i]));
    if (index & SC_LINECHARACTERINDEX_UTF32)
        SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, long(SC_LINECHARACTERINDEX_UTF32));
    FLargeFile = largeFile;
    restrictNotifications();
    applyWrap(FWordWrap && !largeFile);
}

void TEditorControl::applyWrap(bool wrap)
{
    SendScintilla(SCI_SETWRAPMODE, long(wrap ? SC_WRAP_WORD : SC_WRAP_NONE));
    // Unwrapped, the control would keep the caret line's layout only, so every
    // other line painted or measured threw out that of a huge line in view,
    // and the next look at it (a paint, a position from a point) measured its
    // megabytes again. A page's worth keeps every line in view laid out.
    // Wrapped, each line's layout is kept, as the line heights need them all.
    SendScintilla(SCI_SETLAYOUTCACHE, long(wrap ? SC_CACHE_DOCUMENT : SC_CACHE_PAGE));
}

void TEditorControl::LoadUtf8(const QByteArray &text, bool largeFile)
{
    const bool wasReadOnly = isReadOnly();
    setReadOnly(false);
    FBreaksKnown = false;
    const long options = largeFile ? largeDocumentOptions(text.size()) : long(SC_DOCUMENTOPTION_DEFAULT);
    if (largeFile != FLargeFile || (largeFile && SendScintilla(SCI_GETDOCUMENTOPTIONS) != options)) {
        // Style bytes double the memory of a huge text and styling it all stalls
        // jumps to its end; a fresh document without them takes its place.
        setLexer(nullptr);
        showDocument(SendScintilla(SCI_CREATEDOCUMENT, 0L, options), largeFile);
    }
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_CLEARALL);
    // Room for typing beyond the text itself: a buffer of exactly the text's size
    // is copied whole on the first edits, which takes seconds for a huge text.
    if (text.size() > (1 << 20))
        SendScintilla(SCI_ALLOCATE, long(text.size() + qMax<qsizetype>(1 << 16, text.size() / 32)));
    // Appending with an explicit length keeps NUL characters that SCI_SETTEXT would cut at.
    if (!text.isEmpty())
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.constData());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_GOTOPOS, 0L);
    setReadOnly(wasReadOnly);
    FBreaksKnown = false; // counted when first asked
}

long TEditorControl::largeDocumentOptions(qsizetype textSize)
{
    // 64-bit line tables (the line starts and the character index) take twice the
    // memory of 32-bit ones: a third of a huge text's size. They are needed only
    // where positions may pass 2 GB; a text loaded with this much room left refuses
    // an insertion that would cross that line instead.
    const bool wide = textSize > NarrowDocumentLimit;
    return SC_DOCUMENTOPTION_STYLES_NONE | (wide ? SC_DOCUMENTOPTION_TEXT_LARGE : 0);
}

ILoader *TEditorControl::CreateLoader(qsizetype textSize)
{
    // The loader takes the character index from the document shown: built here on
    // the small preview, it grows with the text on the loading thread instead of
    // being counted over the whole text on this one after the swap.
    ensureCharacterIndex();
    // The same room for typing as LoadUtf8 gives.
    const qsizetype room = textSize + qMax<qsizetype>(1 << 16, textSize / 32);
    const long options = largeDocumentOptions(textSize);
    return reinterpret_cast<ILoader *>(SendScintilla(SCI_CREATELOADER, static_cast<unsigned long>(room), options));
}

void TEditorControl::ShowLoaded(ILoader *loader, const Korvex::TLineBreakCount &breaks)
{
    // The preview's place carries over: it shows the start of the same text.
    const long anchor = SendScintilla(SCI_GETANCHOR);
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long firstLine = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long xOffset = SendScintilla(SCI_GETXOFFSET);
    const bool wasReadOnly = isReadOnly();
    setLexer(nullptr);
    showDocument(reinterpret_cast<long>(loader->ConvertToDocument()), true);
    // A loader collects no undo steps; typing from now on does.
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_SETSEL, anchor, caret);
    SendScintilla(SCI_SETFIRSTVISIBLELINE, firstLine);
    SendScintilla(SCI_SETXOFFSET, xOffset);
    setReadOnly(wasReadOnly);
    FBreaks = breaks;
    FBreaksKnown = true;
}

QByteArrayView TEditorControl::Utf8View() const
{
    auto *self = const_cast<TEditorControl *>(this);
    const long length = self->SendScintilla(SCI_GETLENGTH);
    const auto *data = reinterpret_cast<const char *>(self->SendScintilla(SCI_GETCHARACTERPOINTER));
    return QByteArrayView(data, length);
}

QByteArrayView TEditorControl::Utf8Range(qsizetype start, qsizetype end) const
{
    auto *self = const_cast<TEditorControl *>(this);
    end = std::min(end, TextLength());
    start = std::clamp<qsizetype>(start, 0, end);
    const auto *data = reinterpret_cast<const char *>(
        self->SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), long(end - start)));
    return QByteArrayView(data, end - start);
}

qsizetype TEditorControl::TextLength() const
{
    return const_cast<TEditorControl *>(this)->SendScintilla(SCI_GETLENGTH);
}

int TEditorControl::LineCount() const { return lines(); }

int TEditorControl::CaretLine() const
{
    auto *self = const_cast<TEditorControl *>(this);
    return int(self->SendScintilla(SCI_LINEFROMPOSITION, self->SendScintilla(SCI_GETCURRENTPOS))) + 1;
}

int TEditorControl::CaretColumn() const
{
    // Counting the characters from the line start on every caret move takes
    // long on a line of millions of characters: the count is continued from the
    // last position asked when that lies on the same line and nearer.
    auto *self = const_cast<TEditorControl *>(this);
    const long pos = self->SendScintilla(SCI_GETCURRENTPOS);
    const long line = self->SendScintilla(SCI_LINEFROMPOSITION, pos);
    const long lineStart = self->SendScintilla(SCI_POSITIONFROMLINE, line);
    const long lineEnd = self->SendScintilla(SCI_GETLINEENDPOSITION, line);
    auto count = [self](long from, long to) { return self->SendScintilla(SCI_COUNTCHARACTERS, from, to); };
    long index;
    if (FColumnPos >= lineStart && FColumnPos <= pos)
        index = FColumnIndex + count(FColumnPos, pos);
    else if (FColumnPos > pos && FColumnPos <= lineEnd && FColumnPos - pos < pos - lineStart)
        index = FColumnIndex - count(pos, FColumnPos);
    else
        index = count(lineStart, pos);
    FColumnPos = pos;
    FColumnIndex = index;
    return int(index) + 1;
}

void TEditorControl::ensureCharacterIndex() const
{
    // The index belongs to the Scintilla document, which a large-file load
    // replaces; building it costs a pass over the text, so only when asked.
    auto *self = const_cast<TEditorControl *>(this);
    if (!(self->SendScintilla(SCI_GETLINECHARACTERINDEX) & SC_LINECHARACTERINDEX_UTF32))
        self->SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, long(SC_LINECHARACTERINDEX_UTF32));
}

qsizetype TEditorControl::CharOffsetFromPosition(qsizetype bytePos) const
{
    ensureCharacterIndex();
    auto *self = const_cast<TEditorControl *>(this);
    const long pos = long(qBound<qsizetype>(0, bytePos, TextLength()));
    const long line = self->SendScintilla(SCI_LINEFROMPOSITION, pos);
    const long lineStart = self->SendScintilla(SCI_POSITIONFROMLINE, line);
    return self->SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, long(SC_LINECHARACTERINDEX_UTF32))
        + self->SendScintilla(SCI_COUNTCHARACTERS, lineStart, pos);
}

qsizetype TEditorControl::PositionFromCharOffset(qsizetype charOffset) const
{
    ensureCharacterIndex();
    auto *self = const_cast<TEditorControl *>(this);
    if (charOffset <= 0)
        return 0;
    const long lines = self->SendScintilla(SCI_GETLINECOUNT);
    if (charOffset >= self->SendScintilla(SCI_INDEXPOSITIONFROMLINE, lines, long(SC_LINECHARACTERINDEX_UTF32)))
        return TextLength();
    const long line = self->SendScintilla(SCI_LINEFROMINDEXPOSITION, long(charOffset), long(SC_LINECHARACTERINDEX_UTF32));
    const long inLine = long(charOffset) - self->SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, long(SC_LINECHARACTERINDEX_UTF32));
    return self->SendScintilla(SCI_POSITIONRELATIVE, self->SendScintilla(SCI_POSITIONFROMLINE, line), inLine);
}

int TEditorControl::LineFromPosition(qsizetype bytePos) const
{
    auto *self = const_cast<TEditorControl *>(this);
    return int(self->SendScintilla(SCI_LINEFROMPOSITION, long(qBound<qsizetype>(0, bytePos, TextLength())))) + 1;
}

int TEditorControl::ColumnFromPosition(qsizetype bytePos) const
{
    auto *self = const_cast<TEditorControl *>(this);
    const long pos = long(qBound<qsizetype>(0, bytePos, TextLength()));
    const long lineStart = self->SendScintilla(SCI_POSITIONFROMLINE, self->SendScintilla(SCI_LINEFROMPOSITION, pos));
    return int(self->SendScintilla(SCI_COUNTCHARACTERS, lineStart, pos)) + 1;
}

qsizetype TEditorControl::PositionFromLineColumn(int line, int column) const
{
    ensureCharacterIndex();
    auto *self = const_cast<TEditorControl *>(this);
    const long lines = self->SendScintilla(SCI_GETLINECOUNT);
    const long l = qBound(1L, long(line), lines) - 1;
    const long lineStart = self->SendScintilla(SCI_POSITIONFROMLINE, l);
    const long lineEnd = self->SendScintilla(SCI_GETLINEENDPOSITION, l);
    // Line breaks are ASCII: their bytes are their characters.
    const long breakChars = self->SendScintilla(SCI_POSITIONFROMLINE, l + 1) - lineEnd;
    const long characters = self->SendScintilla(SCI_INDEXPOSITIONFROMLINE, l + 1, long(SC_LINECHARACTERINDEX_UTF32))
        - self->SendScintilla(SCI_INDEXPOSITIONFROMLINE, l, long(SC_LINECHARACTERINDEX_UTF32)) - breakChars;
    const long inLine = qBound(0L, long(column) - 1, characters);
    if (inLine == characters)
        return lineEnd;
    return self->SendScintilla(SCI_POSITIONRELATIVE, lineStart, inLine);
}

QByteArray TEditorControl::Utf8CharAtCaret() const
{
    auto *self = const_cast<TEditorControl *>(this);
    const long pos = self->SendScintilla(SCI_GETCURRENTPOS);
    const long lineEnd = self->SendScintilla(SCI_GETLINEENDPOSITION, self->SendScintilla(SCI_LINEFROMPOSITION, pos));
    if (pos >= lineEnd)
        return {};
    const long next = self->SendScintilla(SCI_POSITIONAFTER, pos);
    // Byte by byte: asking for the whole buffer would move Scintilla's gap, a
    // copy of half the text on every caret move.
    QByteArray bytes;
    for (long p = pos; p < next; ++p)
        bytes += char(self->SendScintilla(SCI_GETCHARAT, p));
    return bytes;
}

uint TEditorControl::CharCodeAtCaret() const
{
    const QByteArray bytes = Utf8CharAtCaret();
    if (bytes.isEmpty())
        return 0;
    // U+FEFF in the text is a character, not a mark to skip.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString s = decoder.decode(bytes);
    return s.isEmpty() ? 0 : s.toUcs4().value(0);
}

void TEditorControl::CenterLine(int line)
{
    SendScintilla(SCI_SCROLLCARET);
    const long visible = SendScintilla(SCI_VISIBLEFROMDOCLINE, long(line));
    SendScintilla(SCI_SETFIRSTVISIBLELINE, qMax(0L, visible - SendScintilla(SCI_LINESONSCREEN) / 2));
}

qsizetype TEditorControl::SelectionEndPosition() const
{
    return const_cast<TEditorControl *>(this)->SendScintilla(SCI_GETSELECTIONEND);
}

bool TEditorControl::SelectionOrAll(qsizetype &start, qsizetype &end) const
{
    start = SelectionStartPosition();
    end = SelectionEndPosition();
    if (start != end)
        return false;
    start = 0;
    end = TextLength();
    return true;
}

qsizetype TEditorControl::SelectionStartPosition() const
{
    return const_cast<TEditorControl *>(this)->SendScintilla(SCI_GETSELECTIONSTART);
}

qsizetype TEditorControl::CaretPosition() const
{
    return const_cast<TEditorControl *>(this)->SendScintilla(SCI_GETCURRENTPOS);
}

QString TEditorControl::SearchTextAtCaret() const
{
    auto *self = const_cast<TEditorControl *>(this);
    const qsizetype start = SelectionStartPosition(), end = SelectionEndPosition();
    if (end > start) {
        if (LineStartPosition(start) == LineStartPosition(end))
            return QString::fromUtf8(RangeView(start, end));
    }
    const long caret = long(CaretPosition());
    const qsizetype wordStart = self->SendScintilla(SCI_WORDSTARTPOSITION, static_cast<unsigned long>(caret), 1L);
    const qsizetype wordEnd = self->SendScintilla(SCI_WORDENDPOSITION, static_cast<unsigned long>(caret), 1L);
    return QString::fromUtf8(RangeView(wordStart, wordEnd));
}

qsizetype TEditorControl::LineStartPosition(qsizetype bytePos) const
{
    auto *self = const_cast<TEditorControl *>(this);
    return self->SendScintilla(SCI_POSITIONFROMLINE, self->SendScintilla(SCI_LINEFROMPOSITION, long(bytePos)));
}

qsizetype TEditorControl::GapPosition() const
{
    auto *self = const_cast<TEditorControl *>(this);
    return qBound(qsizetype(0), qsizetype(self->SendScintilla(SCI_GETGAPPOSITION)), TextLength());
}

QByteArrayView TEditorControl::RangeView(qsizetype start, qsizetype end) const
{
    if (end <= start)
        return {};
    // The range pointer moves the gap only when the range spans it.
    auto *self = const_cast<TEditorControl *>(this);
    const long pointer = self->SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), long(end - start));
    const auto *data = reinterpret_cast<const char *>(pointer);
    return QByteArrayView(data, end - start);
}

namespace {

// Steps back over UTF-8 continuation bytes so that a cut never splits a character.
qsizetype toCharStart(QByteArrayView text, qsizetype i)
{
    while (i > 0 && i < text.size() && (uchar(text[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

} // namespace

bool TEditorControl::RoomFor(qsizetype growth) const
{
    auto *self = const_cast<TEditorControl *>(this);
    if (self->SendScintilla(SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_TEXT_LARGE)
        return true;
    return growth <= qsizetype(INT_MAX) - TextLength();
}

void TEditorControl::reportRefusedEdit()
{
    if (SendScintilla(SCI_GETSTATUS) != SC_STATUS_FAILURE)
        return;
    SendScintilla(SCI_SETSTATUS, 0L);
    emit editRefused();
}

void TEditorControl::paste()
{
    QsciScintilla::paste();
    reportRefusedEdit();
}

bool TEditorControl::viewportEvent(QEvent *event)
{
    // Drops and middle-click pastes reach the control through its viewport.
    const bool handled = QsciScintilla::viewportEvent(event);
    reportRefusedEdit();
    return handled;
}

bool TEditorControl::ReplaceRange(qsizetype start, qsizetype end, QByteArrayView text)
{
    // A range past the end would reach the control as a target it does not check, which corrupts its line tables.
    const qsizetype length = TextLength();
    start = std::clamp<qsizetype>(start, 0, length);
    end = std::clamp<qsizetype>(end, start, length);
    if (!RoomFor(text.size() - (end - start))) {
        emit editRefused();
        return false;
    }
    const QByteArray old = RangeView(start, end).toByteArray();
    qsizetype head = 0;
    const qsizetype common = qMin(old.size(), text.size());
    while (head < common && old[head] == text[head])
        ++head;
    if (head == old.size() && head == text.size())
        return false;
    head = toCharStart(old, head);
    qsizetype tail = 0;
    while (tail < common - head && old[old.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    // The kept tail starts at a character of both texts.
    while (tail > 0 && (uchar(old[old.size() - tail]) & 0xC0) == 0x80)
        --tail;
    const bool wasReadOnly = isReadOnly();
    setReadOnly(false);
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start + head), long(end - tail));
    const QByteArrayView middle = text.sliced(head, text.size() - head - tail);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(middle.size()),
                  middle.isEmpty() ? "" : middle.data());
    SendScintilla(SCI_ENDUNDOACTION);
    setReadOnly(wasReadOnly);
    return true;
}

Korvex::TLineBreakCount TEditorControl::CountLineBreaks() const
{
    if (!FBreaksKnown) {
        // In the two pieces on either side of the gap, so that nothing is moved.
        auto *self = const_cast<TEditorControl *>(this);
        const qsizetype length = TextLength();
        const qsizetype gap = qBound(qsizetype(0), qsizetype(self->SendScintilla(SCI_GETGAPPOSITION)), length);
        FBreaks = Korvex::CountLineBreaks(RangeView(0, gap), RangeView(gap, length));
        FBreaksKnown = true;
    }
    return FBreaks;
}

void TEditorControl::noteBreakChange(bool insert, qsizetype position, const char *text, qsizetype length)
{
    if (!FBreaksKnown || length <= 0)
        return;
    if (insert && !text) {
        FBreaksKnown = false;
        return;
    }
    // Only the changed bytes and one neighbour on each side can change what a break
    // is: those bytes are counted as they are and as they will be. A pair reaching
    // out of that window is miscounted the same way in both, which cancels out.
    const qsizetype total = TextLength();
    const qsizetype from = qMax<qsizetype>(0, position - 1);
    const qsizetype removedEnd = insert ? position : position + length;
    const qsizetype to = qMin(total, removedEnd + 1);
    // Most changes (typing, a Replace All's words) hold no break and do not part a
    // CR from its LF: nothing to count, and nothing allocated per change.
    const QByteArrayView changed = insert ? QByteArrayView(text, length) : RangeView(position, removedEnd);
    const auto charAt = [this](qsizetype p) {
        return char(const_cast<TEditorControl *>(this)->SendScintilla(SCI_GETCHARAT, long(p)));
    };
    const bool parted = from < position && to > removedEnd && charAt(from) == '\r' && charAt(removedEnd) == '\n';
    if (!parted && !changed.contains('\r') && !changed.contains('\n'))
        return;
    const QByteArray before = RangeView(from, position).toByteArray();
    const QByteArray after = RangeView(removedEnd, to).toByteArray();
    Korvex::TLineBreakCounter old, now;
    old.Add(before);
    if (!insert)
        old.Add(changed);
    old.Add(after);
    now.Add(before);
    if (insert)
        now.Add(changed);
    now.Add(after);
    FBreaks.crlf += now.Count.crlf - old.Count.crlf;
    FBreaks.lf += now.Count.lf - old.Count.lf;
    FBreaks.cr += now.Count.cr - old.Count.cr;
}

bool TEditorControl::ConvertLineBreaks(int scintillaEolMode)
{
    const Korvex::TLineBreakCount n = CountLineBreaks();
    const qsizetype others = scintillaEolMode == SC_EOL_CRLF ? n.lf + n.cr
        : scintillaEolMode == SC_EOL_LF                       ? n.crlf + n.cr
                                                              : n.crlf + n.lf;
    if (!others)
        return false;
    const bool wasReadOnly = isReadOnly();
    setReadOnly(false);
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_CONVERTEOLS, static_cast<unsigned long>(scintillaEolMode));
    SendScintilla(SCI_ENDUNDOACTION);
    setReadOnly(wasReadOnly);
    return true;
}

void TEditorControl::SetCaretPosition(qsizetype bytePos) { SendScintilla(SCI_GOTOPOS, long(bytePos)); }

void TEditorControl::SetSavePoint() { SendScintilla(SCI_SETSAVEPOINT); }

bool TEditorControl::ReplaceSpans(const QList<TSpanEdit> &edits)
{
    if (edits.isEmpty())
        return true;
    // All or nothing: a batch cut off half way would leave a half-replaced text.
    qsizetype growth = 0;
    for (const TSpanEdit &edit : edits)
        growth += edit.Text.size() - (edit.End - edit.Start);
    if (!RoomFor(growth)) {
        emit editRefused();
        return false;
    }
    const bool wasReadOnly = isReadOnly();
    setReadOnly(false);
    SendScintilla(SCI_BEGINUNDOACTION);
    qsizetype shift = 0;
    for (const TSpanEdit &edit : edits) {
        SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(edit.Start + shift), long(edit.End + shift));
        SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(edit.Text.size()),
                      edit.Text.isEmpty() ? "" : edit.Text.constData());
        shift += edit.Text.size() - (edit.End - edit.Start);
    }
    SendScintilla(SCI_ENDUNDOACTION);
    setReadOnly(wasReadOnly);
    return true;
}

QRect TEditorControl::PositionRect(qsizetype bytePos) const
{
    auto *self = const_cast<TEditorControl *>(this);
    const int x = int(self->SendScintilla(SCI_POINTXFROMPOSITION, 0UL, long(bytePos)));
    const int y = int(self->SendScintilla(SCI_POINTYFROMPOSITION, 0UL, long(bytePos)));
    const long line = self->SendScintilla(SCI_LINEFROMPOSITION, long(bytePos));
    const int height = int(self->SendScintilla(SCI_TEXTHEIGHT, line));
    const QPoint origin = viewport()->mapTo(self, QPoint(0, 0));
    return QRect(origin.x() + x, origin.y() + y, 1, height);
}

int TEditorControl::StyleAt(qsizetype bytePos)
{
    // Whole lines: a lexer stopped inside a word styles its start as something else.
    if (SendScintilla(SCI_GETENDSTYLED) <= bytePos) {
        const long line = SendScintilla(SCI_LINEFROMPOSITION, long(bytePos));
        SendScintilla(SCI_COLOURISE, 0L, SendScintilla(SCI_POSITIONFROMLINE, line + 1));
    }
    return int(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(bytePos)));
}

void TEditorControl::ReadStyledText(qsizetype start, qsizetype end,
                                    const std::function<void(QByteArrayView, QByteArrayView)> &piece)
{
    constexpr qsizetype kPiece = 1 << 20;
    const bool styled = lexer() != nullptr && !FLargeFile;
    if (styled && SendScintilla(SCI_GETENDSTYLED) < end)
        SendScintilla(SCI_COLOURISE, 0L, long(end));
    const QByteArrayView text = Utf8View();
    QByteArray pairs, styles;
    for (qsizetype from = start; from < end; from += kPiece) {
        const qsizetype to = std::min(end, from + kPiece);
        const QByteArrayView bytes = text.sliced(from, to - from);
        if (!styled) {
            styles.fill('\0', bytes.size());
            piece(bytes, styles);
            continue;
        }
        // Text and style interleaved, two bytes per byte of text and a closing pair.
        pairs.resize(2 * (to - from) + 2);
        SendScintilla(SCI_GETSTYLEDTEXT, long(from), long(to), pairs.data());
        styles.resize(to - from);
        const char *pair = pairs.constData() + 1;
        char *style = styles.data();
        for (qsizetype i = 0, n = styles.size(); i < n; ++i)
            style[i] = pair[2 * i];
        piece(bytes, styles);
    }
}

bool TEditorControl::IsKeywordStyle(int style) const
{
    return lexer() && lexer()->description(style).contains(QLatin1String("keyword"), Qt::CaseInsensitive);
}

int TEditorControl::LineEndIndex(int line) const
{
    int endLine = 0, index = 0;
    lineIndexFromPosition(int(SendScintilla(SCI_GETLINEENDPOSITION, long(line))), &endLine, &index);
    return index;
}

void TEditorControl::ClearAll()
{
    const bool wasReadOnly = isReadOnly();
    setReadOnly(false);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    setReadOnly(wasReadOnly);
}

void TEditorControl::SetEolStyle(int scintillaEolMode) { SendScintilla(SCI_SETEOLMODE, long(scintillaEolMode)); }

void TEditorControl::SetShowWhitespace(bool show)
{
    setWhitespaceVisibility(show ? WsVisible : WsInvisible);
    setEolVisibility(show);
}

void TEditorControl::SetWordWrap(bool wrap)
{
    FWordWrap = wrap;
    // Wrapping a huge text means measuring every line: large-file mode stays unwrapped.
    applyWrap(wrap && !FLargeFile);
}

qsizetype TEditorControl::AnchorPosition() const
{
    return const_cast<TEditorControl *>(this)->SendScintilla(SCI_GETANCHOR);
}

void TEditorControl::SetSelectionPositions(qsizetype anchor, qsizetype caret)
{
    SendScintilla(SCI_SETSEL, long(anchor), long(caret));
}

int TEditorControl::FirstVisibleLine() const
{
    auto *self = const_cast<TEditorControl *>(this);
    return int(self->SendScintilla(SCI_DOCLINEFROMVISIBLE, self->SendScintilla(SCI_GETFIRSTVISIBLELINE))) + 1;
}

void TEditorControl::SetFirstVisibleLine(int line)
{
    SendScintilla(SCI_SETFIRSTVISIBLELINE, SendScintilla(SCI_VISIBLEFROMDOCLINE, long(qMax(1, line) - 1)));
}

namespace {

long blankWidth(TEditorControl *control)
{
    return qMax(1L, control->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, long(QsciScintillaBase::STYLE_DEFAULT), " "));
}

} // namespace

int TEditorControl::FirstVisibleColumn() const
{
    auto *self = const_cast<TEditorControl *>(this);
    return int(self->SendScintilla(SCI_GETXOFFSET) / blankWidth(self)) + 1;
}

void TEditorControl::SetFirstVisibleColumn(int column)
{
    SendScintilla(SCI_SETXOFFSET, long(qMax(1, column) - 1) * blankWidth(this));
}

void TEditorControl::SetReadMode(bool on)
{
    FReadMode = on;
    setReadOnly(on);
    SendScintilla(SCI_SETCARETSTYLE, long(on ? CARETSTYLE_INVISIBLE : CARETSTYLE_LINE));
}

void TEditorControl::SetPreviewMode()
{
    FPreview = true;
    SetReadMode(true);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    applyWrap(true);
    setEdgeMode(QsciScintilla::EdgeNone);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
}

namespace {

// Marker numbers: the pictures after the ten numbered bookmarks of the control,
// the tracking marker after them; folding takes 25 and up.
constexpr int FirstPictureMarker = 11;
constexpr int TrackingMarker = 21;

} // namespace

void TEditorControl::DefineMarkPictures(const QList<QImage> &pictures)
{
    Q_ASSERT(FirstPictureMarker + pictures.size() <= TrackingMarker);
    unsigned mask = 0;
    for (int i = 0; i < pictures.size(); ++i) {
        markerDefine(pictures.at(i), FirstPictureMarker + i);
        mask |= 1U << (FirstPictureMarker + i);
    }
    markerDefine(QsciScintilla::Invisible, TrackingMarker);
    // The line-number margin shows no markers; the mark margin only the pictures.
    setMarginMarkerMask(0, 0);
    setMarginType(MarkMargin, QsciScintilla::SymbolMargin);
    setMarginMarkerMask(MarkMargin, int(mask));
    setMarginWidth(MarkMargin, 18);
    setMarginSensitivity(MarkMargin, true);
}

int TEditorControl::AddTrackingMarker(int line)
{
    return int(SendScintilla(SCI_MARKERADD, long(line - 1), long(TrackingMarker)));
}

void TEditorControl::DeleteMarker(int handle)
{
    if (handle >= 0)
        SendScintilla(SCI_MARKERDELETEHANDLE, long(handle));
}

int TEditorControl::MarkerLine(int handle) const
{
    return handle < 0 ? 0 : int(SendScintilla(SCI_MARKERLINEFROMHANDLE, long(handle))) + 1;
}

void TEditorControl::ShowMarkPictures(const QList<QPair<int, int>> &linesAndPictures)
{
    for (int marker = FirstPictureMarker; marker < TrackingMarker; ++marker)
        SendScintilla(SCI_MARKERDELETEALL, long(marker));
    for (const auto &[line, picture] : linesAndPictures)
        SendScintilla(SCI_MARKERADD, long(line - 1), long(FirstPictureMarker + picture));
}

qsizetype TEditorControl::FirstVisiblePosition() const
{
    const long line = SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
    return qsizetype(SendScintilla(SCI_POSITIONFROMLINE, line));
}

void TEditorControl::MoveCaretToPoint(const QPoint &pos)
{
    const long byte = SendScintilla(SCI_POSITIONFROMPOINT, long(pos.x()), long(pos.y()));
    const long selStart = SendScintilla(SCI_GETSELECTIONSTART);
    const long selEnd = SendScintilla(SCI_GETSELECTIONEND);
    if (selStart == selEnd || byte < selStart || byte > selEnd)
        SendScintilla(SCI_GOTOPOS, byte);
}

void TEditorControl::WholeLinesRange(qsizetype &start, qsizetype &end) const
{
    auto *self = const_cast<TEditorControl *>(this);
    const long selStart = self->SendScintilla(SCI_GETSELECTIONSTART);
    const long selEnd = self->SendScintilla(SCI_GETSELECTIONEND);
    const long first = self->SendScintilla(SCI_LINEFROMPOSITION, selStart);
    long last = self->SendScintilla(SCI_LINEFROMPOSITION, selEnd);
    if (selEnd > selStart && last > first && self->SendScintilla(SCI_POSITIONFROMLINE, last) == selEnd)
        --last;
    start = self->SendScintilla(SCI_POSITIONFROMLINE, first);
    end = self->SendScintilla(SCI_GETLINEENDPOSITION, last);
}

qsizetype TEditorControl::PositionAtPoint(const QPoint &pos) const
{
    return const_cast<TEditorControl *>(this)->SendScintilla(SCI_CHARPOSITIONFROMPOINTCLOSE, long(pos.x()),
                                                             long(pos.y()));
}

QPoint TEditorControl::PointFromPosition(qsizetype pos) const
{
    auto *self = const_cast<TEditorControl *>(this);
    const int x = int(self->SendScintilla(SCI_POINTXFROMPOSITION, 0UL, long(pos)));
    const int y = int(self->SendScintilla(SCI_POINTYFROMPOSITION, 0UL, long(pos)));
    const long next = self->SendScintilla(SCI_POSITIONAFTER, long(pos));
    const int nextX = int(self->SendScintilla(SCI_POINTXFROMPOSITION, 0UL, next));
    return QPoint(x + qMax(0, nextX - x) / 2, y + int(self->SendScintilla(SCI_TEXTHEIGHT, 0L)) / 2);
}

int TEditorControl::VisibleColumns() const
{
    auto *self = const_cast<TEditorControl *>(this);
    const long charWidth = self->SendScintilla(SCI_TEXTWIDTH, long(STYLE_DEFAULT), "W");
    int margins = 0;
    for (int m = 0; m < 5; ++m)
        margins += marginWidth(m);
    const int textWidth = viewport()->width() - margins;
    return charWidth > 0 ? qMax(1, int(textWidth / charWidth)) : 1;
}

namespace {

constexpr int IndicBracketPair = 10;
constexpr int IndicBracketLone = 11;
// How far a bracket's partner is looked for, each way: enough for any
// hand-written block, and bounded on a text of gigabytes.
constexpr qsizetype BracketReach = qsizetype(1) << 20;
// And at most this many brackets of the pair, each way.
constexpr int BracketCandidates = 1 << 15;

// The partner of a bracket character and the direction it lies in; 0 for others.
char bracketPartner(char c, int &direction)
{
    switch (c) {
    case '(': direction = 1; return ')';
    case '[': direction = 1; return ']';
    case '{': direction = 1; return '}';
    case ')': direction = -1; return '(';
    case ']': direction = -1; return '[';
    case '}': direction = -1; return '{';
    default: direction = 0; return 0;
    }
}

} // namespace

void TEditorControl::setupBracketIndicators()
{
    for (int indicator : {IndicBracketPair, IndicBracketLone}) {
        SendScintilla(SCI_INDICSETSTYLE, indicator, long(INDIC_FULLBOX));
        SendScintilla(SCI_INDICSETALPHA, indicator, 255L);
        SendScintilla(SCI_INDICSETOUTLINEALPHA, indicator, 255L);
        SendScintilla(SCI_INDICSETUNDER, indicator, 1L);
    }
    SendScintilla(SCI_INDICSETFORE, IndicBracketLone, QColor(Qt::yellow));
}

qsizetype TEditorControl::MatchingBracket(qsizetype pos) const
{
    auto *self = const_cast<TEditorControl *>(this);
    const qsizetype length = TextLength();
    if (pos < 0 || pos >= length)
        return -2;
    const char bracket = char(self->SendScintilla(SCI_GETCHARAT, long(pos)));
    int direction = 0;
    const char partner = bracketPartner(bracket, direction);
    if (!partner)
        return -2;
    const qsizetype from = direction > 0 ? pos : qMax<qsizetype>(0, pos - BracketReach);
    const qsizetype to = direction > 0 ? qMin(length, pos + BracketReach + 1) : pos + 1;
    const QByteArrayView text = RangeView(from, to);
    const char *data = text.data();
    // Brackets of another style (in a string or comment) do not count; text not
    // styled yet cannot tell and counts.
    const qsizetype styled = lexer() ? qsizetype(self->SendScintilla(SCI_GETENDSTYLED)) : 0;
    const bool useStyle = pos < styled;
    const long style = useStyle ? self->SendScintilla(SCI_GETSTYLEAT, long(pos)) : 0;
    // The next bracket of either kind is found with memchr, so sparse brackets
    // cost little; a text made of brackets stops after BracketCandidates of them.
    const auto find = [&](char c, qsizetype i) -> qsizetype {
        if (direction > 0) {
            const void *hit = memchr(data + i, c, size_t(text.size() - i));
            return hit ? static_cast<const char *>(hit) - data : -1;
        }
        const void *hit = memrchr(data, c, size_t(i + 1));
        return hit ? static_cast<const char *>(hit) - data : -1;
    };
    const qsizetype start = pos - from;
    qsizetype nextSame = find(bracket, start);
    qsizetype nextOther = start + direction >= 0 && start + direction < text.size() ? find(partner, start + direction)
                                                                                    : -1;
    int depth = 0;
    for (int examined = 0; examined < BracketCandidates; ++examined) {
        qsizetype i;
        bool same;
        if (nextSame < 0 && nextOther < 0)
            break;
        if (nextOther < 0 || (nextSame >= 0 && (direction > 0 ? nextSame < nextOther : nextSame > nextOther))) {
            i = nextSame;
            same = true;
        } else {
            i = nextOther;
            same = false;
        }
        const qsizetype after = i + direction;
        const bool inside = after >= 0 && after < text.size();
        if (same)
            nextSame = inside ? find(bracket, after) : -1;
        else
            nextOther = inside ? find(partner, after) : -1;
        const qsizetype at = from + i;
        if (useStyle && at < styled && self->SendScintilla(SCI_GETSTYLEAT, long(at)) != style)
            continue;
        if (same)
            ++depth;
        else if (--depth == 0)
            return at;
    }
    return -1;
}

TEditorControl::TBracketMark TEditorControl::BracketMarkAt(qsizetype pos) const
{
    auto *self = const_cast<TEditorControl *>(this);
    if (self->SendScintilla(SCI_INDICATORVALUEAT, IndicBracketPair, long(pos)))
        return bmPair;
    return self->SendScintilla(SCI_INDICATORVALUEAT, IndicBracketLone, long(pos)) ? bmLone : bmNone;
}

void TEditorControl::ClearBracketHighlight()
{
    if (!FBracketsShown)
        return;
    FBracketsShown = false;
    const long length = long(TextLength());
    for (int indicator : {IndicBracketPair, IndicBracketLone}) {
        SendScintilla(SCI_SETINDICATORCURRENT, indicator);
        SendScintilla(SCI_INDICATORCLEARRANGE, 0UL, length);
    }
}

void TEditorControl::HighlightBrackets(const QColor &color)
{
    ClearBracketHighlight();
    if (!lexer() || FReadMode || SelectionStartPosition() != SelectionEndPosition())
        return;
    // The bracket at the caret, else the one just before it.
    qsizetype at = CaretPosition();
    qsizetype partner = MatchingBracket(at);
    if (partner == -2 && at > 0)
        partner = MatchingBracket(--at);
    if (partner == -2)
        return;
    const int indicator = partner >= 0 ? IndicBracketPair : IndicBracketLone;
    if (partner >= 0)
        SendScintilla(SCI_INDICSETFORE, indicator, color);
    SendScintilla(SCI_SETINDICATORCURRENT, indicator);
    SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(at), 1L);
    if (partner >= 0)
        SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(partner), 1L);
    FBracketsShown = true;
}

void TEditorControl::recolor(int start, int)
{
    SendScintilla(SCI_STARTSTYLING, long(start), 0L);
}

void TEditorControl::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::AltModifier;
    if ((event->modifiers() & both) == both && !FLinkKeys) {
        FLinkKeys = true;
        emit linkKeysChanged(true);
    }
    if (event->key() == Qt::Key_Slash && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        emit toggleCommentRequested();
        return;
    }
    if (event->key() == Qt::Key_J && event->modifiers() == Qt::ControlModifier) {
        emit expandTemplateRequested();
        return;
    }
    if (FReadMode && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        switch (event->key()) {
        case Qt::Key_Up:
            SendScintilla(SCI_LINESCROLL, 0L, -1L);
            return;
        case Qt::Key_Down:
            SendScintilla(SCI_LINESCROLL, 0L, 1L);
            return;
        case Qt::Key_Left:
            SendScintilla(SCI_LINESCROLL, -1L, 0L);
            return;
        case Qt::Key_Right:
            SendScintilla(SCI_LINESCROLL, 1L, 0L);
            return;
        case Qt::Key_Home:
            SendScintilla(SCI_DOCUMENTSTART);
            return;
        case Qt::Key_End:
            SendScintilla(SCI_DOCUMENTEND);
            return;
        default:
            break;
        }
    }
    const bool overwrite = overwriteMode();
    if (!autoCorrectWordEnd(event))
        QsciScintilla::keyPressEvent(event);
    reportRefusedEdit();
    if (overwriteMode() != overwrite)
        emit overwriteModeToggled();
}

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark();
}

} // namespace

// A key that ends a word (a blank, a punctuation mark, Enter, Tab) first replaces
// the word before the caret by its autocorrect entry; the replacement and the
// key's own character are one undo step. True when the key was handled so.
bool TEditorControl::autoCorrectWordEnd(QKeyEvent *event)
{
    const Korvex::TAutoCorrect *list = Korvex::AutoCorrect;
    if (!list || !list->Enabled() || FReadMode || FPreview || isReadOnly())
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString typed = event->text();
    if (typed.size() != 1 || isWordChar(typed.at(0)))
        return false;
    const QChar end = typed.at(0);
    if (end.category() == QChar::Other_Control && end != QLatin1Char('\r') && end != QLatin1Char('\t'))
        return false;
    const qsizetype caret = CaretPosition();
    if (SelectionStartPosition() != caret || SelectionEndPosition() != caret)
        return false;
    // Words are short: a look at the last bytes of the line is enough, also on a huge line.
    qsizetype from = qMax(LineStartPosition(caret), caret - 256);
    QByteArrayView before = RangeView(from, caret);
    while (!before.isEmpty() && (uchar(before.front()) & 0xC0) == 0x80) {
        before = before.sliced(1);
        ++from;
    }
    const QString text = QString::fromUtf8(before);
    qsizetype start = text.size();
    while (start > 0 && isWordChar(text.at(start - 1)))
        --start;
    if (start == text.size())
        return false;
    const QString replacement = list->Correct(text.mid(start));
    if (replacement.isNull())
        return false;
    const qsizetype wordStart = from + text.left(start).toUtf8().size();
    const QByteArray bytes = replacement.toUtf8();
    SendScintilla(SCI_BEGINUNDOACTION);
    ReplaceRange(wordStart, caret, bytes);
    SetCaretPosition(wordStart + bytes.size());
    QsciScintilla::keyPressEvent(event);
    SendScintilla(SCI_ENDUNDOACTION);
    return true;
}

void TEditorControl::keyReleaseEvent(QKeyEvent *event)
{
    if (FLinkKeys && (event->key() == Qt::Key_Control || event->key() == Qt::Key_Alt
                      || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                             != (Qt::ControlModifier | Qt::AltModifier))) {
        FLinkKeys = false;
        emit linkKeysChanged(false);
    }
    QsciScintilla::keyReleaseEvent(event);
}

void TEditorControl::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse)
        MoveCaretToPoint(event->pos()); // mouse menus arrive through the viewport, in its coordinates
    emit contextMenuAt(event->globalPos());
    event->accept();
}

namespace {
QStringList localFiles(const QMimeData *mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}
} // namespace

bool TEditorControl::eventFilter(QObject *watched, QEvent *event)
{
    // Files dropped on the text are opened, not inserted; the viewport sees the
    // drag first, so the control's own text dragging never gets them.
    if (watched == viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // A preview shows text only; nothing in it reacts to the mouse.
            if (FPreview)
                return true;
            break;
        case QEvent::MouseMove: {
            if (FPreview)
                return true;
            auto *mouse = static_cast<QMouseEvent *>(event);
            emit mouseMovedOverText(mouse->position().toPoint(), mouse->modifiers());
            break;
        }
        case QEvent::MouseButtonPress: {
            if (FPreview)
                return true;
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::MiddleButton) {
                bool handled = false;
                emit textClicked(mouse->position().toPoint(), mouse->modifiers(), &handled);
                if (handled)
                    return true;
            }
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (!localFiles(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList files = localFiles(drop->mimeData());
            if (!files.isEmpty()) {
                drop->acceptProposedAction();
                emit filesDropped(files);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QsciScintilla::eventFilter(watched, event);
}
