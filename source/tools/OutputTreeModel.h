#pragma once

#include "tools/OutputLineStore.h"
#include "tools/OutputNodeData.h"

#include <QAbstractItemModel>
#include <QTimer>

#include <vector>

// The lines of one page as a two-level item model: top-level lines, and the lines
// of each group under it. Producers append as fast as they like; the rows reach
// the views in batches (Flush, at the latest FlushInterval ms after an append),
// so a flood of output costs a view one insertion per batch, not per line.
class TOutputTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum TRole {
        KindRole = Qt::UserRole + 1, // TOutputLineStore::TKind
        MatchStartRole,              // match in DisplayRole text, UTF-16 units; -1 without one
        MatchLengthRole,
    };
    static constexpr int FlushInterval = 50;

    explicit TOutputTreeModel(QObject *parent = nullptr);

    // Location lines read "file(line, column, length): text" instead of the text alone.
    bool SearchOutput() const { return FSearchOutput; }
    void SetSearchOutput(bool on);

    void AddText(const QString &text);
    void AddTextUtf8(QByteArrayView utf8);
    // text: the line, or an excerpt of it starting at column textColumn.
    void AddMatch(const QString &file, const QString &text, int length, int column, int line, int textColumn = 1);
    void BeginGroup(const QString &file, const QString &caption);
    void EndGroup() { FStore.EndGroup(); }
    // Rewrites the last line (it must be a text line): a partial console line completed.
    void ReplaceLastText(QByteArrayView utf8);
    void Clear();
    // Shows every appended line in the views now.
    void Flush();

    const TOutputLineStore &Store() const { return FStore; }
    bool IsEmpty() const { return FStore.LineCount() == 0; }
    TOutputNodeData Record(const QModelIndex &index) const;
    QString DisplayText(const QModelIndex &index) const;
    QModelIndex LastIndex();
    // Every line in tree order, one tab per level, CR LF after each.
    QByteArray AllTextUtf8();

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::uint32_t lineOf(const QModelIndex &index) const;
    QModelIndex indexOfLine(std::uint32_t line) const;
    void changed();
    QString displayText(std::uint32_t line, int *matchStart, int *matchLength) const;

    TOutputLineStore FStore;
    QTimer FFlushTimer;
    // What the views have been told about: top-level rows, and per group its children.
    std::uint32_t FShownTop = 0;
    std::vector<std::uint32_t> FShownChildren; // by group number
    bool FSearchOutput = false;
};
