#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class IEditor;
class TQNVirtualOutputTree;
class TToolRunner;

// Runs the current file type's tool on a document and shows its output on the
// console-output panel: the page remembers the folder the tool ran in and the
// output pattern, so its lines open the right files later. The panel's Stop
// ends the tool.
class TToolRun : public QObject {
    Q_OBJECT
public:
    explicit TToolRun(QObject *parent = nullptr);
    // A tool still running ends with the runner, and what it started with it.
    ~TToolRun() override;

    // The text of the Service menu's "Options:" box, added to every run's arguments.
    std::function<QString()> ExtraParameters;

    // The document was saved as the run settings ask; line and column are its caret.
    void Run(IEditor *editor, int line, int column);
    TToolRunner *Runner() const { return FRunner; }

private:
    void finished(int code, bool bySignal);

    TToolRunner *FRunner;
    QPointer<TQNVirtualOutputTree> FPage;
};

// The one tool runner of the program while the main window exists.
inline TToolRun *ToolRun = nullptr;
