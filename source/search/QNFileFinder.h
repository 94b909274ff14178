#pragma once

// Find in files: a folder walk (or a list of files and open documents' texts)
// searched on worker threads, with every match handed to the UI thread in walk
// order, file by file.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace Korvex {

// One match. Text is the line, or for a long line an excerpt of about 1 KB
// around the match: TextColumn tells where in the line it starts, so Column and
// Length stay true even when the excerpt does not hold the whole match.
struct TFileSearchInfo {
    QString FileName; // as listed, or as built by the walk
    QString Text;
    int Line = 0;       // from 1
    int Column = 0;     // from 1, in characters (code points) of the whole line
    int Length = 0;     // in characters
    int TextColumn = 1; // the line's column at which Text starts
};

// A file of the list mode. With Snapshot set, Text is searched (UTF-8, line
// breaks as in the document) and nothing is read from disk: the open documents
// are searched as the user sees them, untitled ones included.
struct TFileSearchSource {
    QString FileName;
    bool Snapshot = false;
    QByteArray Text;
};

// Lines up to this many bytes are kept whole; a longer line keeps an excerpt of
// at most this size around each match (a minified file's one line may hold
// thousands of matches).
constexpr int FileSearchExcerptBytes = 1024;

class TQNFileFinder : public QObject {
    Q_OBJECT
public:
    explicit TQNFileFinder(QObject *parent = nullptr);
    ~TQNFileFinder() override; // stops a running search

    QString SearchString;
    QString Mask = QStringLiteral("*.*");
    QString Folder;
    bool CaseSensitive = false;
    bool WholeWords = false;
    bool RegExp = false;
    bool AnyLayout = false; // plain text: either keyboard layout's characters
    bool Recursive = false;
    bool FindInList = false;
    QList<TFileSearchSource> FileList;

    // Why the search text or the mask cannot be used; empty when both can. Shown
    // by the dialog before anything starts.
    static QString CheckPattern(const QString &text, bool caseSensitive, bool wholeWords, bool regExp,
                                bool anyLayout = false);
    static QString CheckMask(const QString &mask);

    // Starts the search on worker threads and returns at once; false (with the
    // reason) when the pattern or the mask is not valid. A running search is
    // stopped first.
    bool Start(QString *error = nullptr);
    // Asks the workers to stop, waits for them, drops what the UI has not been
    // shown yet and raises Terminated. Nothing happens when no search runs.
    void Stop();

    bool Enabled() const { return FEnabled; }
    // Matches handed to the UI so far by the last or running search.
    qint64 GetResultCount() const { return FResultCount; }
    // Files whose reading failed during the last or running search (told in the
    // count line; reading errors are not worth a message each).
    qint64 GetFailedCount() const { return FFailedCount; }

    // Matches are delivered in slices so the UI never waits long; a slice ends
    // after this many milliseconds of handler work.
    static constexpr int DeliverySliceMs = 12;

signals:
    // In walk (or list) order, for files with matches only: BeginFile, the
    // file's matches, EndFile.
    void BeginFile(const QString &fileName);
    void Find(const Korvex::TFileSearchInfo &info);
    void EndFile(const QString &fileName);
    // The search has ended: finished or stopped.
    void Terminated();

private slots:
    void Deliver();

private:
    class TRun;
    friend class TRun;
    void finish();

    std::shared_ptr<TRun> FRun;
    bool FEnabled = false;
    qint64 FResultCount = 0;
    qint64 FFailedCount = 0;
};

} // namespace Korvex

Q_DECLARE_METATYPE(Korvex::TFileSearchInfo)
