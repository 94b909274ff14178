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
    for (const auto &[start, end] : se->VisibleRanges()) {
        const QByteArrayView text = se->Utf8View();
        qsizetype from = start;
        // The word cut by the left edge is passed over; look from its start so
        // that it keeps its mark.
        const Korvex::TSpellWord cut = Korvex::SpellWordAt(text, start);
        if (cut.Found() && cut.Start < start && !cut.TooLong)
            from = cut.Start;
        QList<QPair<qsizetype, qsizetype>> wrong;
        qsizetype last = end;
        for (Korvex::TSpellWord word = Korvex::NextSpellWord(text, from, end); word.Found();
             word = Korvex::NextSpellWord(text, word.End, end)) {
            last = std::max(last, word.End);
            if (word.TooLong || !FIsChecked(word.Start) || FIsCorrect(word.Text(text)))
                continue;
            wrong.append({word.Start, word.End});
        }
        // One clear per line and one mark per unknown word: each call makes
        // the control repaint a little.
        se->ClearSpellMarks(from, last);
        for (const auto &[a, b] : wrong)
            se->SetSpellMark(a, b);
        FMarked = FMarked || !wrong.isEmpty();
    }
}
