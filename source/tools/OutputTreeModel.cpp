#include "tools/OutputTreeModel.h"

#include <QFileInfo>

namespace {

constexpr quintptr TopId = 0;

// UTF-16 index of the character (code point) number `chars` of text; -1 past its end.
int Utf16Index(const QString &text, int chars)
{
    if (chars < 0)
        return -1;
    int i = 0;
    for (; i < text.size() && chars > 0; --chars)
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return chars == 0 ? i : -1;
}

} // namespace

TOutputTreeModel::TOutputTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    FFlushTimer.setSingleShot(true);
    FFlushTimer.setInterval(FlushInterval);
    connect(&FFlushTimer, &QTimer::timeout, this, &TOutputTreeModel::Flush);
}

void TOutputTreeModel::SetSearchOutput(bool on)
{
    if (FSearchOutput == on)
        return;
    FSearchOutput = on;
    if (FShownTop)
        emit dataChanged(index(0, 0), index(int(FShownTop) - 1, 0));
    emit layoutChanged(); // children's texts too
}

void TOutputTreeModel::changed()
{
    if (!FFlushTimer.isActive())
        FFlushTimer.start();
}

void TOutputTreeModel::AddText(const QString &text)
{
    AddTextUtf8(text.toUtf8());
}

void TOutputTreeModel::AddTextUtf8(QByteArrayView utf8)
{
    FStore.AddText(utf8);
    changed();
}

void TOutputTreeModel::AddMatch(const QString &file, const QString &text, int length, int column, int line,
                                int textColumn)
{
    FStore.AddMatch(file, text.toUtf8(), line, column, length, textColumn);
    changed();
}

void TOutputTreeModel::BeginGroup(const QString &file, const QString &caption)
{
    FStore.BeginGroup(file, caption.toUtf8());
    changed();
}

void TOutputTreeModel::ReplaceLastText(QByteArrayView utf8)
{
    const std::uint32_t count = FStore.LineCount();
    if (!count)
        return;
    FStore.ReplaceLastText(utf8);
    const std::uint32_t last = count - 1;
    const std::uint32_t parent = FStore.ParentOf(last);
    const bool shown = parent == TOutputLineStore::NoLine
                           ? FStore.TopRowOf(last) < FShownTop
                           : FStore.GroupNumber(parent) < FShownChildren.size() &&
                                 last - parent - 1 < FShownChildren[FStore.GroupNumber(parent)];
    if (shown) {
        const QModelIndex i = indexOfLine(last);
        emit dataChanged(i, i);
    }
}

void TOutputTreeModel::Clear()
{
    FFlushTimer.stop();
    beginResetModel();
    FStore.Clear();
    FShownTop = 0;
    std::vector<std::uint32_t>().swap(FShownChildren);
    endResetModel();
}

void TOutputTreeModel::Flush()
{
    FFlushTimer.stop();
    // Only the last group already shown can have grown: later groups come with their rows.
    if (!FShownChildren.empty()) {
        const auto group = std::uint32_t(FShownChildren.size() - 1);
        const std::uint32_t line = FStore.GroupLine(group);
        const std::uint32_t count = FStore.ChildCount(line);
        if (count > FShownChildren[group]) {
            beginInsertRows(indexOfLine(line), int(FShownChildren[group]), int(count) - 1);
            FShownChildren[group] = count;
            endInsertRows();
        }
    }
    const std::uint32_t top = FStore.TopCount();
    if (top > FShownTop) {
        beginInsertRows({}, int(FShownTop), int(top) - 1);
        for (auto g = std::uint32_t(FShownChildren.size()); g < FStore.GroupCount(); ++g)
            FShownChildren.push_back(FStore.ChildCount(FStore.GroupLine(g)));
        FShownTop = top;
        endInsertRows();
    }
}

std::uint32_t TOutputTreeModel::lineOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return TOutputLineStore::NoLine;
    if (index.internalId() == TopId)
        return FStore.TopLine(std::uint32_t(index.row()));
    return std::uint32_t(index.internalId() - 1) + 1 + std::uint32_t(index.row());
}

QModelIndex TOutputTreeModel::indexOfLine(std::uint32_t line) const
{
    if (line >= FStore.LineCount())
        return {};
    const std::uint32_t parent = FStore.ParentOf(line);
    if (parent == TOutputLineStore::NoLine)
        return createIndex(int(FStore.TopRowOf(line)), 0, TopId);
    return createIndex(int(line - parent - 1), 0, quintptr(parent) + 1);
}

QModelIndex TOutputTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column != 0 || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, 0, TopId);
    return createIndex(row, 0, quintptr(lineOf(parent)) + 1);
}

QModelIndex TOutputTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == TopId)
        return {};
    const auto group = std::uint32_t(child.internalId() - 1);
    return createIndex(int(FStore.TopRowOf(group)), 0, TopId);
}

int TOutputTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(FShownTop);
    if (parent.internalId() != TopId)
        return 0;
    const std::uint32_t line = lineOf(parent);
    if (FStore.Kind(line) != TOutputLineStore::lkGroup)
        return 0;
    const std::uint32_t group = FStore.GroupNumber(line);
    return group < FShownChildren.size() ? int(FShownChildren[group]) : 0;
}

int TOutputTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool TOutputTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

Qt::ItemFlags TOutputTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.internalId() != TopId)
        f |= Qt::ItemNeverHasChildren;
    return f;
}

QString TOutputTreeModel::displayText(std::uint32_t line, int *matchStart, int *matchLength) const
{
    QString text = QString::fromUtf8(FStore.Text(line));
    if (matchStart)
        *matchStart = -1;
    if (matchLength)
        *matchLength = 0;
    if (!FSearchOutput || FStore.Kind(line) != TOutputLineStore::lkMatch)
        return text;
    // Under a group the group line names the file in full; its matches show the name alone.
    QString file = FStore.File(line);
    if (FStore.ParentOf(line) != TOutputLineStore::NoLine)
        file = QFileInfo(file).fileName();
    const int column = FStore.Column(line);
    const int length = FStore.Length(line);
    const QString prefix = QStringLiteral("%1(%2, %3, %4): ").arg(file).arg(FStore.Line(line)).arg(column).arg(length);
    if (matchStart) {
        const int start = Utf16Index(text, column - FStore.TextColumn(line));
        if (start >= 0) {
            int end = Utf16Index(text.mid(start), length);
            if (end < 0)
                end = int(text.size()) - start; // an excerpt may cut a long match
            *matchStart = int(prefix.size()) + start;
            if (matchLength)
                *matchLength = end;
        }
    }
    return prefix + text;
}

QString TOutputTreeModel::DisplayText(const QModelIndex &index) const
{
    const std::uint32_t line = lineOf(index);
    return line == TOutputLineStore::NoLine ? QString() : displayText(line, nullptr, nullptr);
}

QVariant TOutputTreeModel::data(const QModelIndex &index, int role) const
{
    const std::uint32_t line = lineOf(index);
    if (line == TOutputLineStore::NoLine)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return displayText(line, nullptr, nullptr);
    case KindRole:
        return int(FStore.Kind(line));
    case MatchStartRole:
    case MatchLengthRole: {
        int start = -1, length = 0;
        displayText(line, &start, &length);
        return role == MatchStartRole ? start : length;
    }
    default:
        return {};
    }
}

TOutputNodeData TOutputTreeModel::Record(const QModelIndex &index) const
{
    TOutputNodeData rec;
    const std::uint32_t line = lineOf(index);
    if (line == TOutputLineStore::NoLine)
        return rec;
    rec.File = FStore.File(line);
    rec.Line = FStore.Line(line);
    rec.Column = FStore.Column(line);
    rec.Length = FStore.Length(line);
    rec.Text = QString::fromUtf8(FStore.Text(line));
    rec.TextColumn = FStore.TextColumn(line);
    rec.Group = FStore.Kind(line) == TOutputLineStore::lkGroup;
    return rec;
}

QModelIndex TOutputTreeModel::LastIndex()
{
    Flush();
    if (!FShownTop)
        return {};
    const QModelIndex last = index(int(FShownTop) - 1, 0);
    const int children = rowCount(last);
    return children ? index(children - 1, 0, last) : last;
}

QByteArray TOutputTreeModel::AllTextUtf8()
{
    Flush();
    QByteArray all;
    all.reserve(qsizetype(FStore.TextBytes() + FStore.LineCount() * 3));
    for (std::uint32_t line = 0; line < FStore.LineCount(); ++line) {
        if (FStore.ParentOf(line) != TOutputLineStore::NoLine)
            all += '\t';
        if (FSearchOutput && FStore.Kind(line) == TOutputLineStore::lkMatch)
            all += displayText(line, nullptr, nullptr).toUtf8();
        else
            all += FStore.Text(line);
        all += "\r\n";
    }
    return all;
}
