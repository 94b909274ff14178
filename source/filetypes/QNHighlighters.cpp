/*
 * Keeps language-name/highlighter pairs beside one attribute table that is merged by name from
 * each highlighter added. RegisterAll adds every highlighter, makes the one named "General" the
 * Default and sorts. ApplyAttributes then copies the table onto same-named attributes of each
 * highlighter, blanks a lexer-less Default and notifies them all. Call RegisterAll first so that
 * Default is set when ApplyAttributes and FindByName run.
 */
#include "filetypes/QNHighlighters.h"

#include "filetypes/QNHighlighter.h"

#include <algorithm>

int TQNHighlighters::AddHighlighter(TQNHighlighter *highlighter)
{
    List.append({highlighter->LanguageName, highlighter});
    // Only the first highlighter to bring an attribute name fills its table entry; later ones with
    // the same name leave it as it is.
    for (const THighlighterAttribute &a : highlighter->Attributes)
        AddAttribute(a.Name, a.Background, a.Foreground, a.Style);
    return int(List.size() - 1);
}

void TQNHighlighters::RegisterAll(const QList<TQNHighlighter *> &highlighters)
{
    for (TQNHighlighter *h : highlighters) {
        AddHighlighter(h);
        // The name must match exactly; with several such entries the last one wins.
        if (h->LanguageName == QLatin1String("General"))
            Default = h;
    }
    SortList();
}

int TQNHighlighters::AddAttribute(const QString &name, TColor background, TColor foreground, int style)
{
    if (IndexOfAttribute(name) >= 0)
        return -1;
    Attributes.append({name, background, foreground, style});
    return int(Attributes.size() - 1);
}

int TQNHighlighters::IndexOfAttribute(const QString &name) const
{
    for (qsizetype i = 0; i < Attributes.size(); ++i)
        if (Attributes.at(i).Name == name)
            return int(i);
    return -1;
}

int TQNHighlighters::IndexOfHighlighter(const TQNHighlighter *highlighter) const
{
    for (qsizetype i = 0; i < List.size(); ++i)
        if (List.at(i).second == highlighter)
            return int(i);
    return -1;
}

TQNHighlighter *TQNHighlighters::FindByName(const QString &languageName) const
{
    for (const auto &entry : List)
        if (entry.first == languageName)
            return entry.second;
    // Unknown names fall back to Default, which is null until a "General" highlighter is
    // registered.
    return Default;
}

void TQNHighlighters::SortList()
{
    std::stable_sort(List.begin(), List.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    // Default is swapped to the front, so the entry that was first takes its old place: [Ada, C,
    // General, Perl] becomes [General, C, Ada, Perl]. Nothing moves when Default is null, unlisted
    // or already first.
    const int d = IndexOfHighlighter(Default);
    if (d > 0)
        List.swapItemsAt(0, d);
}

void TQNHighlighters::ApplyAttributes()
{
    for (const TQNAttributeItem &item : Attributes)
        for (const auto &entry : List)
            if (THighlighterAttribute *a = entry.second->Attribute(item.Name)) {
                a->Background = item.Background;
                a->Foreground = item.Foreground;
                // Only the low four bits of the stored style are kept.
                a->Style = item.IntegerStyle & 0xF;
            }
    // Runs after the copy so that a lexer-less general highlighter stays uncoloured even when the
    // table names its attributes.
    ResetGeneral();
    for (const auto &entry : List)
        entry.second->NotifyChanged();
}

void TQNHighlighters::ResetGeneral()
{
    if (!Default || Default->Lexer != TLexerKind::None)
        return;
    for (THighlighterAttribute &a : Default->Attributes) {
        a.Background = clNone;
        a.Foreground = clNone;
        a.Style = 0;
    }
}

void TQNHighlighters::SetHighlighters(const TQNHighlighters &other)
{
    List = other.List;
    Attributes = other.Attributes;
    Default = other.Default;
}
