#pragma once

#include "search/QNFileFinder.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
namespace Korvex {
class TAppXmlStorage;
}
class TfrmSearch;

// The Find in Files command and the handlers that bring the finder's results to
// the search-result panel. The command module owns one; it owns the finder FF.
class TFindInFiles : public QObject {
    Q_OBJECT
public:
    explicit TFindInFiles(QObject *parent = nullptr);
    ~TFindInFiles() override;

    Korvex::TQNFileFinder *FF;

    // The dialog's last confirmed texts while the program runs.
    QString LastFileSearchText, LastFileMask, LastFileFolder;

    // Where the dialog's history lists are kept (mru.xml); none in a bare window.
    Korvex::TAppXmlStorage *History = nullptr;

    // Expands folder macros ("<@filepath>"...) of the dialog's folder.
    std::function<QString(const QString &)> ExpandFolder;

    // The command: stops a running search, asks with the dialog (starting from
    // initialText, else the last search text) and starts the search.
    void Execute(QWidget *owner, const QString &initialText);
    // Starts a search set up in FF: prepares the search-result panel first.
    void StartSearch();
    // How StartSearch lists the results (the dialog sets them from the options).
    bool GroupByFile = false;
    bool OutputNewTab = false;

private:
    void FFBeginFile(const QString &fileName);
    void FFFind(const Korvex::TFileSearchInfo &info);
    void FFEndFile(const QString &fileName);
    void FFTerminate();

    QPointer<TfrmSearch> FPanel;
    bool FGrouped = false;
};

// The one instance while the command module exists.
inline TFindInFiles *FindInFilesCommand = nullptr;
