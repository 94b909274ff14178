#include "documents/AutoSpellCheck.h"

#include "documents/EditorControl.h"
#include "services/SpellWords.h"

#include <QTimer>

TAutoSpellCheck::TAutoSpellCheck(TEditorControl *control, TIsChecked isChecked, TIsCorrect isCorrect,
                                 QObject *parent)
    : QObject(parent), FControl(control), FIsChecked(std::move(isChecked)), FIsCorrect(std::move(isCorrect))
{
    connect(control, &TEditorControl::contentChanged, this, &TAutoSpellCheck::ScheduleRefresh);
    connect(control, &TEditorControl::viewScrolled, this, &TAutoSpellCheck::ScheduleRefresh);
}

void TAutoSpellCheck::SetEnabled(bool on)
{
    FEnabled = on;
    if (!on && FMarked && FControl) {
        FControl->ClearSpellMarks(0, FControl->TextLength());
        FMarked = false;
    }
    if (on)
        ScheduleRefresh();
}

void TAutoSpellCheck::ScheduleRefresh()
{
    if (!FEnabled || FScheduled)
        return;
    FScheduled = true;
    QTimer::singleShot(0, this, [this] {
        FScheduled = false;
        Refresh();
    });
}

void TAutoSpellCheck::Refresh()
{
    if (!FEnabled || !FControl)
        return;
    TEditorControl *se = FControl;
    const qsizetype length = se->TextLength();
    for (const auto &[start, end] : se->VisibleRanges()) {
        // Only a window around the range is read: the whole text would move the
        // control's gap to the end after every edit of a huge document.
        const qsizetype base = std::max<qsizetype>(0, start - Korvex::SpellWordReachBytes);
        const QByteArrayView text = se->Utf8Range(base, std::min(length, end + Korvex::SpellWordReachBytes));
        qsizetype from = start - base;
        // The word cut by the left edge is passed over; look from its start so
        // that it keeps its mark.
        const Korvex::TSpellWord cut = Korvex::SpellWordAt(text, from);
        if (cut.Found() && cut.Start < from && !cut.TooLong)
            from = cut.Start;
        QList<QPair<qsizetype, qsizetype>> wrong;
        qsizetype last = end - base;
        for (Korvex::TSpellWord word = Korvex::NextSpellWord(text, from, end - base); word.Found();
             word = Korvex::NextSpellWord(text, word.End, end - base)) {
            last = std::max(last, word.End);
            if (word.TooLong || !FIsChecked(base + word.Start) || FIsCorrect(word.Text(text)))
                continue;
            wrong.append({base + word.Start, base + word.End});
        }
        // One clear per line and one mark per unknown word: each call makes
        // the control repaint a little.
        se->ClearSpellMarks(base + from, base + last);
        for (const auto &[a, b] : wrong)
            se->SetSpellMark(a, b);
        FMarked = FMarked || !wrong.isEmpty();
    }
}
