#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class TEditorControl;

// Underlines unknown words as they come into view: only the text in view is
// looked at (each visible line from the left edge to the right edge), again
// after every edit and scroll, so a huge line or a long document costs no more
// than a screenful.
class TAutoSpellCheck : public QObject
{
    Q_OBJECT

public:
    using TIsChecked = std::function<bool(qsizetype pos)>;
    using TIsCorrect = std::function<bool(const QString &word)>;

    TAutoSpellCheck(TEditorControl *control, TIsChecked isChecked, TIsCorrect isCorrect, QObject *parent);

    // Off removes every mark.
    void SetEnabled(bool on);
    bool Enabled() const { return FEnabled; }
    // Marks the text in view now.
    void Refresh();
    // Marks it once the current event is done (edits and scrolls come in bursts).
    void ScheduleRefresh();

private:
    QPointer<TEditorControl> FControl;
    TIsChecked FIsChecked;
    TIsCorrect FIsCorrect;
    bool FEnabled = false;
    bool FMarked = false;
    bool FScheduled = false;
};
