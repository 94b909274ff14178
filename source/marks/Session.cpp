/*
 * Keeps the open documents and the active tab as object text and plans how to restore them. ToText
 * writes copies through a binder. FromText parses all or nothing. LoadFromFile checks that the
 * file exists, is readable and is small enough before it hands the bytes to FromText.
 * PlanSessionRestore sorts the stored entries against the file system into files to open, files
 * that vanished and names that were refused, and maps the active tab into the list of files to
 * open.
 */
#include "marks/Session.h"

#include "platform/ReadableFile.h"
#include "platform/Tr.h"
#include "settings/ObjectBinder.h"
#include "settings/ObjectTextReader.h"
#include "settings/ObjectTextWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const QString ClassName = QStringLiteral("TSession");

void describe(Korvex::ObjectBinder &b, QList<TSessionItem> *items, int *active)
{
    b.Collection<TSessionItem>(QStringLiteral("Items"), items,
                               [](TSessionItem &item, Korvex::ObjectBinder &ib) { item.Describe(ib); });
    b.Integer(QStringLiteral("Active"), active);
}

} // namespace

void TSessionItem::Describe(Korvex::ObjectBinder &b)
{
    b.String(QStringLiteral("Filename"), &Filename);
    b.Integer(QStringLiteral("Codepage"), &Codepage);
    // The code page is stored between the file name and the place.
    DescribePlace(*this, b);
    b.Boolean(QStringLiteral("ReadMode"), &ReadMode);
}

QByteArray TSession::ToText() const
{
    QList<TSessionItem> items = Items;
    int active = Active;
    Korvex::ObjectBinder b;
    describe(b, &items, &active);
    return Korvex::WriteObjectText(b.WriteObject(ClassName));
}

TSession::TLoadResult TSession::FromText(const QByteArray &text, QString *error)
{
    // Cleared first, so every early return below leaves an empty session with no active tab.
    Items.clear();
    Active = -1;
    // The reason is written only when the caller passed somewhere to put it.
    const auto damaged = [error](const QString &why) {
        if (error)
            *error = why;
        return TLoadResult::Damaged;
    };
    const Korvex::ObjectTextReadResult read = Korvex::ReadObjectText(text);
    if (!read.ok)
        return damaged(read.error);
    if (read.objects.size() != 1 || read.objects.front().className != ClassName)
        return damaged(Korvex::Tr("not a list of open documents"));
    QList<TSessionItem> items;
    int active = -1;
    Korvex::ObjectBinder b;
    describe(b, &items, &active);
    if (const QString why = b.ReadObject(read.objects.front()); !why.isEmpty())
        return damaged(why);
    Items = std::move(items);
    // An active index outside the list becomes -1: with 3 items, a stored Active of 5 gives none.
    Active = active >= 0 && active < Items.size() ? active : -1;
    return TLoadResult::Loaded;
}

TSession::TLoadResult TSession::LoadFromFile(const QString &path, QString *error)
{
    Items.clear();
    Active = -1;
    if (!QFileInfo::exists(path))
        return TLoadResult::Missing;
    const Korvex::TReadableCheck readable = Korvex::CheckReadableFile(path);
    if (!readable) {
        if (error)
            *error = readable.error;
        return TLoadResult::Damaged;
    }
    QFile file(path);
    // The limit is 4 MiB, or 4194304 bytes. An oversized file is refused without being opened.
    if (file.size() > MaxFileSize || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.size() > MaxFileSize ? Korvex::Tr("too large") : file.errorString();
        return TLoadResult::Damaged;
    }
    // Read no further than the limit: the file may have grown since it was measured.
    return FromText(file.read(MaxFileSize + 1), error);
}

TSessionPlan PlanSessionRestore(const TSession &session)
{
    TSessionPlan plan;
    QSet<QString> seen;
    for (int i = 0; i < session.Items.size(); ++i) {
        const TSessionItem &item = session.Items[i];
        // Empty and relative names are skipped silently: they appear in neither Vanished nor
        // Refused.
        if (item.Filename.isEmpty() || QDir::isRelativePath(item.Filename))
            continue;
        // Repeats are detected on the cleaned path, so "/a/./b" and "/a/b" count as one file and
        // the first of them is kept. Letter case still counts.
        const QString key = QDir::cleanPath(item.Filename);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // exists() is false for a link whose target is gone: that file vanished too.
        if (!QFileInfo::exists(item.Filename)) {
            plan.Vanished << QDir::toNativeSeparators(item.Filename);
            continue;
        }
        if (const Korvex::TReadableCheck readable = Korvex::CheckReadableFile(item.Filename); !readable) {
            plan.Refused << readable.error;
            continue;
        }
        // The active index is mapped into Open. If entry 0 vanished and entry 1 was active,
        // plan.Active becomes 0. If the active entry itself is dropped, plan.Active stays -1.
        if (i == session.Active)
            plan.Active = int(plan.Open.size());
        plan.Open << item;
    }
    return plan;
}
