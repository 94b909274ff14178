#pragma once

#include "filetypes/QNAttributes.h"

#include <QList>
#include <QPair>
#include <QString>

class TQNHighlighter;

// The highlighter registry: language names bound to highlighters, and a table of
// named attributes (colours and styles) that can be pushed onto them.
class TQNHighlighters
{
public:
    TQNAttributeItems Attributes;
    // Language name and highlighter, in registry order (not owned).
    QList<QPair<QString, TQNHighlighter *>> List;
    // The general highlighter: used when no other applies; colours nothing.
    TQNHighlighter *Default = nullptr;

    int AddHighlighter(TQNHighlighter *highlighter);
    int AddAttribute(const QString &name, TColor background, TColor foreground, int style);
    int IndexOfHighlighter(const TQNHighlighter *highlighter) const;
    TQNHighlighter *FindByName(const QString &languageName) const;
    int IndexOfAttribute(const QString &name) const;
    void SortList();
    // Pushes the table onto the highlighters, then keeps the general one plain.
    void ApplyAttributes();
    void ResetGeneral();
    // The same highlighters (and general one) and a copy of the attribute table.
    void SetHighlighters(const TQNHighlighters &other);
    // Registers the given highlighters, makes "General" the default and sorts.
    void RegisterAll(const QList<TQNHighlighter *> &highlighters);
};
