#pragma once

#include "documents/EditorControl.h"

#include <QFont>

class QPainter;

// A hidden copy of a document's editor control that printing lays out and draws
// page by page, so the document itself can go on being edited meanwhile.
class TPrintControl : public TEditorControl {
    Q_OBJECT

public:
    explicit TPrintControl(QWidget *parent = nullptr);

    // Copies the text, tab width and look of a document's control; its
    // highlighter only with highlight.
    void CopyFrom(QsciScintilla *source, bool highlight);
    // Points added to every font of the print (negative: smaller); colours or
    // black on white; wrapped lines; line numbers before the text.
    void SetPrintOptions(int magnification, bool colors, bool wrap, bool lineNumbers);
    // The text font of the copy (the document's font) at magnification 0.
    QFont TextFont() const { return FTextFont; }
    // Lays out (or, with draw, paints) what of [from, to) fits into rect in
    // painter coordinates; returns where the next page starts.
    qsizetype FormatRange(QPainter &painter, bool draw, const QRect &rect, qsizetype from, qsizetype to);
    // Width of the printed line numbers (as the control measures them) on the painter's device.
    int LineNumberWidth(QPainter &painter, int magnification) const;

private:
    QFont FTextFont;
};
