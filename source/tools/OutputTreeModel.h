#pragma once

#include "tools/OutputLineStore.h"
#include "tools/OutputNodeData.h"

#include <QObject>
#include <QTimer>

// The lines of one page and what they read like: the line store, the display
// texts (with the match of a search line), the copy text. Producers append as
// fast as they like; the views hear of new lines in batches (Flushed, at the
// latest FlushInterval ms after an append), so a flood costs a view one update
// per batch, not per line. Lines are addressed by their index in the store,
// which is also their order in the tree (a group line, then its children).
class TOutputTreeModel : public QObject {
    Q_OBJECT
public:
    static constexpr int FlushInterval = 50;
    static constexpr std::uint32_t NoLine = TOutputLineStore::NoLine;

    explicit TOutputTreeModel(QObject *parent = nullptr);

    // Location lines read "file(line, column, length): text" instead of the text alone.
    bool SearchOutput() const { return FSearchOutput; }
    void SetSearchOutput(bool on);

    void AddText(const QString &text);
    void AddTextUtf8(QByteArrayView utf8);
    // text: the line, or an excerpt of it starting at column textColumn.
    void AddMatch(const QString &file, const QString &text, int length, int column, int line, int textColumn = 1);
    void AddMatchUtf8(const QString &file, QByteArrayView utf8, int length, int column, int line,
                      int textColumn = 1);
    void BeginGroup(const QString &file, const QString &caption);
    void EndGroup() { FStore.EndGroup(); }
    // Rewrites the last line (it must be a text line): a partial console line completed.
    void ReplaceLastText(QByteArrayView utf8);
    void Clear();
    // Tells the views of every appended line now.
    void Flush();

    const TOutputLineStore &Store() const { return FStore; }
    bool IsEmpty() const { return FStore.LineCount() == 0; }
    // Lines the views have been told about (Flush); later ones follow with the next batch.
    std::uint32_t ShownCount() const { return FShown; }
    TOutputNodeData Record(std::uint32_t line) const;
    QString DisplayText(std::uint32_t line) const;
    // The display text cut to at most maxChars characters, and where the match
    // stands in it (UTF-16 units; start -1 without one).
    QString DisplayText(std::uint32_t line, int maxChars, int *matchStart, int *matchLength) const;
    // The last line in tree order, every line shown; NoLine on an empty page.
    std::uint32_t LastLine();
    // Every line in tree order, one tab per level, CR LF after each.
    QByteArray AllTextUtf8();

signals:
    // Lines from the previous ShownCount on have been appended.
    void Flushed();
    // The text of this line changed in place.
    void LineChanged(std::uint32_t line);
    // All lines went, or every line reads differently now.
    void Reset();
    void DisplayChanged();

private:
    void changed();

    TOutputLineStore FStore;
    QTimer FFlushTimer;
    std::uint32_t FShown = 0;
    bool FSearchOutput = false;
};
