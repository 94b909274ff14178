#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>

class TEditorControl;

// Colours the links in the text in view: each visible line is split into words
// from the left edge to the right edge only, again after every edit and scroll,
// so a huge line or a long document costs a screenful per paint. Marks are
// changed only where they differ, so an unchanged view repaints nothing.
class TLinkPainter : public QObject
{
    Q_OBJECT

public:
    // How links look now; Shown false takes every mark away.
    struct TLook {
        bool Shown = false;
        QColor Color;
        bool Underline = false;
    };
    using TLookFunction = std::function<TLook()>;

    TLinkPainter(TEditorControl *control, TLookFunction look, QObject *parent);

    // Marks the text in view now.
    void Refresh();
    // Marks it once the current event is done (edits and scrolls come in bursts).
    void ScheduleRefresh();

private:
    QPointer<TEditorControl> FControl;
    TLookFunction FLook;
    bool FMarked = false;
    bool FScheduled = false;
};
