#include "app/Actions.h"
#include "app/CommandModule.h"
#include "app/MainForm.h"
#include "app/QNTextFileDialog.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "documents/uEditAppIntfs.h"
#include "encodings/CodepageList.h"
#include "filetypes/FileTypeModule.h"
#include "MainWindowTestEnv.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <functional>

// The main window's dialogs and the commands that use them, with real documents:
// file dialogs (file-type filters, default extension, code page), the shared
// colour dialog, and the bracket commands reached through their keys.
class tst_MainWindowDialogs : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    std::unique_ptr<TfrmMain> FWindow;
    int FAnswered = 0;

    static QsciScintilla *control() { return ActiveEditor->GetEditControl(); }

    // Answers the next modal dialog of type T once it shows (the command that opens it
    // runs its own event loop). Gives up after a few seconds so a missing dialog fails.
    template <class T>
    void answerNext(std::function<void(T *)> answer)
    {
        auto *timer = new QTimer(this);
        auto *clock = new QElapsedTimer;
        clock->start();
        connect(timer, &QTimer::timeout, this, [this, timer, clock, answer] {
            T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog && clock->elapsed() < 5000)
                return;
            timer->stop();
            timer->deleteLater();
            delete clock;
            if (dialog) {
                ++FAnswered;
                answer(dialog);
            }
        });
        timer->start(10);
    }

    void run(const char *command)
    {
        FWindow->UpdateCommands();
        QAction *action = FWindow->Command(QString::fromLatin1(command));
        QVERIFY(action && action->isEnabled());
        action->trigger();
    }

    // Three types as the file-type list has them: the default, then two more.
    static void setFileTypes(int current)
    {
        TQNFileTypes &ft = FileTypeModule->FT;
        ft.Items = {TQNFileTypes::DefaultItem()};
        ft.Items[0].Filter = QStringLiteral("Any Files (*.*)|*.*");
        TFileTypeItem text;
        text.Name = QStringLiteral("Text");
        text.Filter = QStringLiteral("Text Files (*.txt;*.log)|*.txt;*.log");
        TFileTypeItem cpp;
        cpp.Name = QStringLiteral("C/C++");
        cpp.Filter = QStringLiteral("C/C++ Files (*.c;*.cpp)|*.cpp;*.c;*.h");
        ft.Items << text << cpp;
        ft.SelectCurrent(&ft.Items[current]);
    }

private slots:
    void initTestCase()
    {
        SetUpMainWindowTestEnvironment(FDir);
        Korvex::BuildCodepageList();
    }

    void init()
    {
        EditorManager = std::make_shared<TEditorFactory>();
        FWindow = std::make_unique<TfrmMain>();
        FWindow->Com()->BuildEncodingChoices();
        FWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        FAnswered = 0;
        QVERIFY(EditorManager->OpenFileAuto(QString()));
    }

    void cleanup()
    {
        Korvex::TPromptService::SetAnswerer(
            [](const QString &, QMessageBox::StandardButtons, QMessageBox::Icon) { return QMessageBox::No; });
        EditorManager->CloseAll();
        FWindow.reset();
        ReleaseGlobalReferences();
        Korvex::TPromptService::SetAnswerer({});
    }

    // Save As offers the file types' filters with the current type's selected, and a
    // name typed without an extension gets that of the type chosen in the dialog.
    void saveAsFiltersAndExtension_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("preselected");
        QTest::addColumn<bool>("pickNextFilter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        const QString any = "Any Files (*)", cpp = "C/C++ Files (*.cpp *.c *.h)";
        QTest::newRow("default type: txt") << 0 << any << false << "notes" << "notes.txt";
        QTest::newRow("C++ type: its first mask") << 2 << cpp << false << "main" << "main.cpp";
        QTest::newRow("typed extension kept") << 2 << cpp << false << "x.h" << "x.h";
        QTest::newRow("other filter chosen") << 1 << "Text Files (*.txt *.log)" << true << "unit" << "unit.cpp";
    }

    void saveAsFiltersAndExtension()
    {
        QFETCH(int, current);
        QFETCH(QString, preselected);
        QFETCH(bool, pickNextFilter);
        QFETCH(QString, typed);
        setFileTypes(current);
        QStringList filters;
        QString selected;
        answerNext<TQNTextFileDialog>([&](TQNTextFileDialog *dialog) {
            filters = dialog->nameFilters();
            selected = dialog->selectedNameFilter();
            if (pickNextFilter) {
                auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
                QTest::keyClick(types, Qt::Key_Down); // as the user picks the next entry
            }
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(FDir.filePath(typed));
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own accept checks the name
        });
        run("acFileSaveAs");
        QCOMPARE(FAnswered, 1);
        QCOMPARE(filters, QStringList({"Any Files (*)", "Text Files (*.txt *.log)", "C/C++ Files (*.cpp *.c *.h)"}));
        QCOMPARE(selected, preselected);
        QFETCH(QString, saved);
        QCOMPARE(ActiveEditor->GetFileName(), FDir.filePath(saved));
        QVERIFY(QFileInfo::exists(FDir.filePath(saved)));
    }

    // The open dialog shows the same filters but appends nothing: a typed name must
    // open the file of exactly that name.
    void openDialogFilters()
    {
        setFileTypes(1);
        QStringList filters;
        QString selected, suffix = "unset";
        answerNext<TQNTextFileDialog>([&](TQNTextFileDialog *dialog) {
            filters = dialog->nameFilters();
            selected = dialog->selectedNameFilter();
            suffix = dialog->defaultSuffix();
            dialog->reject();
        });
        run("acFileOpen");
        QCOMPARE(FAnswered, 1);
        QCOMPARE(filters.size(), 3);
        QCOMPARE(selected, QStringLiteral("Text Files (*.txt *.log)"));
        QCOMPARE(suffix, QString());
    }

    // The save dialog's code-page box keeps the last choice, even from a cancelled
    // dialog; the open dialog still starts from the default setting.
    void saveDialogKeepsCodepage()
    {
        const int second = FWindow->Com()->EncodingChoices().at(1).second;
        int shown = -1;
        answerNext<TQNTextFileDialog>([&](TQNTextFileDialog *dialog) {
            shown = dialog->CodepageBox()->currentIndex();
            dialog->CodepageBox()->setCurrentIndex(1);
            dialog->reject();
        });
        run("acFileSaveAs");
        QCOMPARE(shown, 0);

        answerNext<TQNTextFileDialog>([&](TQNTextFileDialog *dialog) {
            shown = dialog->CodepageBox()->currentIndex();
            dialog->reject();
        });
        run("acFileOpen");
        QCOMPARE(shown, 0);

        answerNext<TQNTextFileDialog>([&](TQNTextFileDialog *dialog) {
            shown = dialog->CodepageBox()->currentIndex();
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(FDir.filePath("kept.txt"));
            static_cast<QDialog *>(dialog)->accept();
        });
        run("acFileSaveAs");
        QCOMPARE(FAnswered, 3);
        QCOMPARE(shown, 1);
        QCOMPARE(ActiveEditor->GetCodepage(), second);
    }

    // HTML > Color and Insert > RGB Color share one dialog: the second opens at the
    // colour chosen in the first. Each writes its own form; Cancel changes nothing.
    void colourDialogShared()
    {
        QTest::keyClicks(control(), "old");
        control()->selectAll();
        QColor opened;
        answerNext<QColorDialog>([](QColorDialog *dialog) {
            dialog->setCurrentColor(QColor(255, 0, 0));
            dialog->accept();
        });
        run("acHTMLColor");
        QCOMPARE(control()->text(), QStringLiteral("#FF0000"));

        answerNext<QColorDialog>([&](QColorDialog *dialog) {
            opened = dialog->currentColor();
            dialog->setCurrentColor(QColor(0x12, 0x34, 0xAB));
            dialog->accept();
        });
        run("acInsertWinColor");
        QCOMPARE(opened, QColor(255, 0, 0));
        QCOMPARE(control()->text(), QStringLiteral("#FF0000$AB3412"));

        answerNext<QColorDialog>([&](QColorDialog *dialog) {
            opened = dialog->currentColor();
            dialog->reject();
        });
        run("acHTMLColor");
        QCOMPARE(FAnswered, 3);
        QCOMPARE(opened, QColor(0x12, 0x34, 0xAB));
        QCOMPARE(control()->text(), QStringLiteral("#FF0000$AB3412"));
    }

    // The bracket commands through their keys while the editor has the focus.
    void bracketKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("newCaret");
        QTest::addColumn<QString>("selected");
        //                           0123456789
        // text:                     f(a[b]c) x
        QTest::newRow("goto: after opening") << int(Qt::Key_Right) << 2 << 7 << "";
        QTest::newRow("goto: after closing") << int(Qt::Key_Right) << 8 << 1 << "";
        QTest::newRow("goto: inner pair") << int(Qt::Key_Right) << 4 << 5 << "";
        QTest::newRow("goto: no bracket") << int(Qt::Key_Right) << 10 << 10 << "";
        QTest::newRow("select: after opening") << int(Qt::Key_Left) << 2 << 7 << "a[b]c";
    }

    void bracketKeys()
    {
        QFETCH(int, key);
        QFETCH(int, caret);
        QsciScintilla *se = control();
        se->setText(QStringLiteral("f(a[b]c) x"));
        se->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caret);
        se->setFocus();
        QTRY_VERIFY(se->hasFocus());
        QTest::keyClick(se, Qt::Key(key), Qt::ControlModifier | Qt::AltModifier);
        QTEST(int(se->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)), "newCaret");
        QTEST(se->selectedText(), "selected");
        QCOMPARE(se->text(), QStringLiteral("f(a[b]c) x"));
    }
};

QTEST_MAIN(tst_MainWindowDialogs)
#include "tst_MainWindowDialogs.moc"
