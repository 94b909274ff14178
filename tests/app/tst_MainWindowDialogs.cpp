#include "app/Actions.h"
#include "app/CommandModule.h"
#include "app/MainForm.h"
#include "app/EditEncodingsDialog.h"
#include "app/EncodingDialog.h"
#include "app/OptionsPages.h"
#include "app/QNTextFileDialog.h"
#include "documents/EditorControl.h"
#include "documents/EditorFactory.h"
#include "documents/PromptService.h"
#include "documents/uEditAppIntfs.h"
#include "encodings/Codepage.h"
#include "encodings/CodepageList.h"
#include "encodings/TextFile.h"
#include "settings/AppXmlStorage.h"
#include "settings/OptionsDialog.h"
#include "settings/uOptions.h"
#include "TestFiles.h"
#include "filetypes/FileTypeModule.h"
#include "MainWindowTestEnv.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <functional>

#include <sys/stat.h>

// An options page that writes what happens to it into a shared log.
class TRecordingPage : public Korvex::TfrmOptions {
public:
    TRecordingPage(QWidget *parent, QString name, QStringList *log, QString problem)
        : TfrmOptions(parent), FName(std::move(name)), FLog(log), FProblem(std::move(problem))
    {
        Edit = new QLineEdit(this);
    }
    void LoadPage() override
    {
        *FLog << "load " + FName;
        WatchForChanges();
    }
    QString Validate() override
    {
        *FLog << "validate " + FName;
        return FProblem;
    }
    QString SavePage() override
    {
        *FLog << "save " + FName;
        return {};
    }
    QLineEdit *Edit;

private:
    QString FName;
    QStringList *FLog;
    QString FProblem;
};

// The main window's dialogs and the commands that use them, with real documents:
// file dialogs (file-type filters, default extension, code page), the shared
// colour dialog, and the bracket commands reached through their keys.
class tst_MainWindowDialogs : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    std::unique_ptr<Korvex::TOptions> FOptions;
    std::unique_ptr<TfrmMain> FWindow;
    int FAnswered = 0;

    static QsciScintilla *control() { return ActiveEditor->GetEditControl(); }

    // Answers the next modal dialog of type T once it shows and has the focus, as a
    // person meets it (the command that opens it runs its own event loop). Waiting for
    // the focus keeps the answer independent of when the window system activates it:
    // the file dialog, for one, handles a selection differently once its name box has
    // the focus. Gives up after a few seconds so a missing dialog fails.
    template <class T>
    void answerNext(std::function<void(T *)> answer)
    {
        auto *timer = new QTimer(this);
        auto *clock = new QElapsedTimer;
        clock->start();
        connect(timer, &QTimer::timeout, this, [this, timer, clock, answer] {
            T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if ((!dialog || !dialog->isActiveWindow()) && clock->elapsed() < 5000)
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


    static QString nameOf(int codepage) { return Korvex::CodepageList().NameOf(codepage); }
    static QByteArray russian() { return QStringLiteral("привет, мир").toUtf8(); }
    static QByteArray koi8() { return Korvex::EncodeFromUtf8(russian(), 20866).bytes; }

    // The user's short list, as "Select Encodings" leaves it.
    void setUserList(const QList<int> &codepages)
    {
        QStringList names;
        for (int cp : codepages)
            names << nameOf(cp);
        FOptions->Codepage.UserList = names;
        FOptions->Codepage.UserListStored = true;
        FWindow->Com()->BuildEncodingChoices();
    }

    // Picks the entry of a code page in the box, as the user does.
    static void pick(TQNTextFileDialog *dialog, int codepage)
    {
        dialog->CodepageBox()->setCurrentIndex(dialog->CodepageBox()->findData(codepage));
    }

    // Picks a file of the dialog's folder by typing its name, as a person does.
    // (QFileDialog::selectFile leaves the name box alone while it has the focus.)
    static void choose(TQNTextFileDialog *dialog, const QString &path)
    {
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
    }

    // The preview once the reading of path has ended; "<none>" when it never does.
    static QByteArray previewOf(TQNTextFileDialog *dialog, const QString &path)
    {
        const bool shown =
            QTest::qWaitFor([&] { return dialog->PreviewFile() == path && !dialog->PreviewPending(); }, 5000);
        return shown ? dialog->Preview()->Utf8View().toByteArray() : QByteArray("<none>");
    }

    static QList<int> codepagesOf(const QList<QPair<QString, int>> &entries)
    {
        QList<int> codepages;
        for (const auto &entry : entries)
            codepages << entry.second;
        return codepages;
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
        FOptions = std::make_unique<Korvex::TOptions>();
        FOptions->Codepage.Default = 0;
        Korvex::Options = FOptions.get();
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
        Korvex::Options = nullptr;
        FOptions.reset();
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

    // The open dialog previews the selected file in the picked code page, read
    // again at each pick; it opens the file in the page picked last.
    void openDialogPreview()
    {
        setUserList({1251, 20866});
        const QString path = FDir.filePath("koi.txt");
        KorvexTest::WriteFile(path, koi8());
        const QByteArray as1251 = Korvex::DecodeToUtf8(koi8(), 1251);
        QList<QByteArray> previews;
        answerNext<TQNTextFileDialog>([&](TQNTextFileDialog *dialog) {
            dialog->setDirectory(FDir.path());
            choose(dialog, path);
            previews << previewOf(dialog, path); // Autoselect detects KOI8-R
            for (int cp : {1251, 20866, 1251}) {
                pick(dialog, cp);
                previews << previewOf(dialog, path);
            }
            static_cast<QDialog *>(dialog)->accept();
        });
        run("acFileOpen");
        QCOMPARE(FAnswered, 1);
        QCOMPARE(previews, QList<QByteArray>({russian(), as1251, russian(), as1251}));
        QCOMPARE(ActiveEditor->GetFileName(), path);
        QCOMPARE(ActiveEditor->GetCodepage(), 1251);
        QCOMPARE(control()->text().toUtf8(), as1251);
    }

    // Files that cannot be previewed quickly or at all never hold the dialog up:
    // a named pipe is not read, a 2 GB file only its first 64 KB.
    void previewOfAwkwardFiles()
    {
        const QString fifo = FDir.filePath("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        const QString huge = FDir.filePath("huge.txt");
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(koi8()), koi8().size());
            QVERIFY(f.resize(qint64(2) << 30)); // sparse
        }
        QByteArray fifoPreview = "<unset>", hugePreview;
        answerNext<TQNTextFileDialog>([&](TQNTextFileDialog *dialog) {
            dialog->setDirectory(FDir.path());
            choose(dialog, fifo);
            fifoPreview = previewOf(dialog, QString());
            choose(dialog, huge);
            hugePreview = previewOf(dialog, huge);
            dialog->reject();
        });
        run("acFileOpen");
        QFile::remove(fifo);
        QFile::remove(huge);
        QCOMPARE(FAnswered, 1);
        QCOMPARE(fifoPreview, QByteArray());
        QVERIFY2(hugePreview.startsWith(russian()), hugePreview.left(40).constData());
        QVERIFY(hugePreview.size() <= Korvex::PreviewLimit + russian().size());
    }

    // The open dialog starts at Codepage.Default's entry; "Autoselect" when that is
    // 0 or not offered, so the dialog always has an entry to give back.
    void openDialogDefaultEntry_data()
    {
        QTest::addColumn<int>("defaultCodepage");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("codepage");
        QTest::newRow("0: Autoselect") << 0 << 0 << 65535;
        QTest::newRow("in the user's list") << 866 << 4 << 866;
        QTest::newRow("not offered: Autoselect") << 437 << 0 << 65535;
    }

    void openDialogDefaultEntry()
    {
        QFETCH(int, defaultCodepage);
        setUserList({1251, 866});
        FOptions->Codepage.Default = defaultCodepage;
        int index = -1, boxIndex = -1, codepage = -1;
        answerNext<TQNTextFileDialog>([&](TQNTextFileDialog *dialog) {
            index = dialog->EncodingIndex();
            boxIndex = dialog->CodepageBox()->currentIndex();
            codepage = dialog->SelectedCodepage();
            dialog->reject();
        });
        run("acFileOpen");
        QTEST(index, "index");
        QCOMPARE(boxIndex, index);
        QTEST(codepage, "codepage");
    }

    // "Edit..." opens "Select Encodings". Cancel leaves the entry picked before (never
    // "Edit..."); a separator falls back to "Autoselect"; OK puts the chosen pages,
    // in their dragged order, between the separators and selects "Autoselect".
    void editEncodingsFromDialog()
    {
        setUserList({1251});
        int afterCancel = -1, afterSeparator = -1, afterOk = -1;
        QList<int> chosen;
        TdmCom::TEncodingChoices choices;
        answerNext<TQNTextFileDialog>([&](TQNTextFileDialog *dialog) {
            QComboBox *box = dialog->CodepageBox();
            box->setCurrentIndex(2); // the separator
            afterSeparator = dialog->EncodingIndex();
            pick(dialog, 1251);
            answerNext<TdlgEditEncodings>([](TdlgEditEncodings *edit) { edit->reject(); });
            box->setCurrentIndex(box->count() - 1);
            (void)QTest::qWaitFor([&] { return FAnswered == 2 && !QApplication::activeModalWidget()->inherits("TdlgEditEncodings"); });
            afterCancel = dialog->SelectedCodepage() == 1251 && box->currentIndex() == dialog->EncodingIndex()
                ? dialog->EncodingIndex() : -1;

            answerNext<TdlgEditEncodings>([&](TdlgEditEncodings *edit) {
                QListWidget *supported = edit->SupportedList();
                for (int row = 0; row < supported->count(); ++row) {
                    const int cp = supported->item(row)->data(Qt::UserRole).toInt();
                    supported->item(row)->setSelected(cp == 866 || cp == 28595);
                }
                edit->ChooseSelected(); // 1251, then the two in list order
                QListWidget *selected = edit->SelectedList();
                selected->clearSelection();
                selected->item(2)->setSelected(true);
                edit->DropSelected(selected, selected, 0); // the last dragged onto the first
                for (int row = 0; row < selected->count(); ++row)
                    chosen << selected->item(row)->data(Qt::UserRole).toInt();
                edit->accept();
            });
            box->setCurrentIndex(box->count() - 1);
            (void)QTest::qWaitFor([&] { return FAnswered == 3 && QApplication::activeModalWidget() == dialog; });
            afterOk = box->currentIndex();
            choices = dialog->Encodings();
            dialog->reject();
        });
        run("acFileOpen");
        QCOMPARE(FAnswered, 3);
        QCOMPARE(afterSeparator, 0);
        QCOMPARE(afterCancel, 3);
        QCOMPARE(afterOk, 0);
        QCOMPARE(chosen.size(), 3);
        QCOMPARE(chosen.at(1), 1251);
        QCOMPARE(codepagesOf(choices).mid(2), QList<int>({0, chosen[0], chosen[1], chosen[2], 0, 0}));
        QCOMPARE(choices, FWindow->Com()->EncodingChoices());
        QCOMPARE(FOptions->Codepage.UserList, QStringList({nameOf(chosen[0]), nameOf(1251), nameOf(chosen[2])}));
    }

    // A first start offers the pages people need most; a stored list, even an
    // empty one, is the user's.
    void startingUserList_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QList<int>>("offered");
        QTest::newRow("nothing stored") << false << QList<int>({1251, 866, 20866, 1252, 28595, 65001, 1200, 1201, 0, 0});
        QTest::newRow("stored empty list") << true << QList<int>({0});
    }

    void startingUserList()
    {
        QFETCH(bool, stored);
        FOptions->Codepage.UserList.clear();
        FOptions->Codepage.UserListStored = stored;
        FWindow->Com()->BuildEncodingChoices();
        QTEST(codepagesOf(FWindow->Com()->EncodingChoices()).mid(3), "offered");
    }

    // A folder added in the open dialog is in the save dialog's box and the shared
    // settings; picking a favourite that is gone removes it, an existing one goes there.
    void favoriteFoldersShared()
    {
        const QString folder = QDir(FDir.filePath("fav")).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        const QString gone = FDir.filePath("gone");
        FOptions->Explorer.SetFavoriteFolders({gone});
        QString before, after;
        answerNext<TQNTextFileDialog>([&](TQNTextFileDialog *dialog) {
            dialog->setDirectory(folder);
            (void)QTest::qWaitFor([&] { return dialog->CurrentFolder() == folder; });
            before = dialog->FavoritesButton()->text();
            dialog->FavoritesButton()->click();
            after = dialog->FavoritesButton()->text();
            dialog->reject();
        });
        run("acFileOpen");
        QCOMPARE(before, QStringLiteral("Add"));
        QCOMPARE(after, QStringLiteral("Delete"));
        QCOMPARE(FOptions->Explorer.FavoriteFolders(), QStringList({gone, folder}));

        QStringList offered, afterGone;
        QString wentTo;
        answerNext<TQNTextFileDialog>([&](TQNTextFileDialog *dialog) {
            QComboBox *box = dialog->FavoritesBox();
            for (int i = 0; i < box->count(); ++i)
                offered << box->itemText(i);
            emit box->activated(0);
            afterGone = dialog->Favorites().Folders();
            emit box->activated(0);
            wentTo = dialog->directory().absolutePath();
            dialog->reject();
        });
        run("acFileSaveAs");
        QCOMPARE(offered, QStringList({gone, folder}));
        QCOMPARE(afterGone, QStringList({folder}));
        QCOMPARE(wentTo, folder);
        QCOMPARE(FOptions->Explorer.FavoriteFolders(), QStringList({folder}));
    }

    // The encoding dialog's preview is exactly what OK leaves in the document;
    // equal pages change nothing, not even the document's code page.
    void encodingDialog_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("recoded");
        QTest::addColumn<int>("codepage");
        QTest::newRow("KOI8-R read as 1251, back to KOI8-R") << 20866 << 1251 << true << 1251;
        QTest::newRow("into DOS 866: text stays, page changes") << 1251 << 866 << false << 866;
        QTest::newRow("equal pages change nothing") << 20866 << 20866 << false << 1251;
    }

    void encodingDialog()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        FOptions->Codepage.ConvertPreview = false;
        const QString path = FDir.filePath("koi-as-1251.txt");
        KorvexTest::WriteFile(path, koi8());
        QVERIFY(EditorManager->OpenFile(path, Korvex::ChosenCodepage(1251), false));
        const QByteArray as1251 = control()->text().toUtf8();
        QByteArray preview = "<unset>";
        bool shownAtStart = true;
        answerNext<TdlgEncoding>([&](TdlgEncoding *dialog) {
            shownAtStart = dialog->PreviewShown();
            dialog->findChild<QCheckBox *>("chkPreview")->click();
            dialog->SetSourceCodepage(from);
            dialog->SetTargetCodepage(to);
            preview = dialog->Preview()->Utf8View().toByteArray();
            dialog->accept();
        });
        run("acEncodingCustom");
        QCOMPARE(FAnswered, 1);
        QVERIFY(!shownAtStart);
        QVERIFY(FOptions->Codepage.ConvertPreview);
        QFETCH(bool, recoded);
        QCOMPARE(control()->text().toUtf8(), recoded ? russian() : as1251);
        QCOMPARE(preview, control()->text().toUtf8());
        QTEST(ActiveEditor->GetCodepage(), "codepage");
    }

    // Projects and binary files go through the text-file dialogs too: favourite
    // folders offered, the code-page box disabled (their format decides the bytes).
    void nonDocumentDialogs_data()
    {
        QTest::addColumn<bool>("project");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("open project") << true << false << "p.kvp" << "p.kvp";
        QTest::newRow("save project") << true << true << "q" << "q.kvp";
        QTest::newRow("insert binary") << false << false << "p.kvp" << "p.kvp";
        QTest::newRow("save binary") << false << true << "b.bin" << "b.bin";
    }
    void nonDocumentDialogs()
    {
        QFETCH(bool, project);
        QFETCH(bool, save);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFile existing(FDir.filePath("p.kvp"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        bool codepageEnabled = true, favoritesShown = false, saveMode = !save;
        answerNext<TQNTextFileDialog>([&](TQNTextFileDialog *dialog) {
            codepageEnabled = dialog->CodepageBox()->isEnabled();
            favoritesShown = dialog->FavoritesBox() && dialog->FavoritesButton();
            saveMode = dialog->acceptMode() == QFileDialog::AcceptSave;
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(FDir.filePath(typed));
            static_cast<QDialog *>(dialog)->accept();
        });
        QString name;
        const bool accepted = project ? FWindow->Com()->ExecuteProjectDialog(FWindow.get(), save, name)
                                      : FWindow->ExecuteAnyFileDialog(save, name);
        QCOMPARE(FAnswered, 1);
        QVERIFY(accepted);
        QCOMPARE(name, FDir.filePath(chosen));
        QVERIFY(!codepageEnabled);
        QVERIFY(favoritesShown);
        QCOMPARE(saveMode, save);
    }

    // Pages load when first shown, in tree order by index; OK validates every opened
    // page before any is saved, saves only changed pages in tree order, then writes
    // the settings once; an invalid page keeps the dialog open and saves nothing.
    void optionsDialogPageOrder_data()
    {
        QTest::addColumn<QString>("problemOfC");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("afterOk");
        QTest::newRow("valid") << QString() << true
                               << QStringList{"validate A", "validate C", "save A", "save C", "store"};
        QTest::newRow("C invalid") << "C is wrong" << false << QStringList{"validate A", "validate C", "asked C is wrong"};
    }
    void optionsDialogPageOrder()
    {
        QFETCH(QString, problemOfC);
        QFETCH(bool, accepted);
        QFETCH(QStringList, afterOk);
        QStringList log;
        QList<TRecordingPage *> created;
        const auto entry = [&](int index, const char *caption, QString problem) {
            return Korvex::TOptionsPageEntry{index, caption, [&, caption, problem](QWidget *parent) {
                                                 auto *page = new TRecordingPage(parent, caption, &log, problem);
                                                 created << page;
                                                 return page;
                                             }};
        };
        Korvex::TPromptService::SetAnswerer([&](const QString &text, QMessageBox::StandardButtons, QMessageBox::Icon) {
            log << "asked " + text;
            return QMessageBox::Ok;
        });
        Korvex::TdlgOptions dialog(FWindow.get(), {entry(6, "C", problemOfC), entry(0, "A", {}), entry(4, "B", {})},
                                   [&] {
                                       log << "store";
                                       return QString();
                                   });
        QCOMPARE(dialog.PageCount(), 3);
        dialog.SelectRow(0);
        dialog.SelectRow(2);
        log.sort(); // the dialog opens on the page last shown, so A or C loads first
        QCOMPARE(log, (QStringList{"load A", "load C"}));
        for (TRecordingPage *page : created)
            QTest::keyClicks(page->Edit, "x");
        log.clear();
        dialog.accept();
        QCOMPARE(log, afterOk);
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog.CurrentRow(), 2);
        QCOMPARE(created.size(), 2); // B was never opened, so never created
    }

    // F8 shows the pages; OK with a changed Run page writes options.xml at once,
    // an OK without changes writes nothing.
    void optionsRunPage()
    {
        const QString file = FWindow->Com()->asXML()->FileName();
        QFile::remove(file);
        answerNext<Korvex::TdlgOptions>([](Korvex::TdlgOptions *dialog) { dialog->accept(); });
        run("acViewOptions");
        QCOMPARE(FAnswered, 1);
        QVERIFY(!QFile::exists(file));

        answerNext<Korvex::TdlgOptions>([](Korvex::TdlgOptions *dialog) {
            Korvex::TfrmOptionsRun *page = nullptr;
            for (int row = 0; row < dialog->PageCount() && !page; ++row)
                page = qobject_cast<Korvex::TfrmOptionsRun *>(dialog->Page(row));
            QVERIFY(page);
            page->rbRunSave[1]->click();
            dialog->accept();
        });
        run("acViewOptions");
        QCOMPARE(FAnswered, 2);
        QCOMPARE(FOptions->Run.SaveAction, Korvex::TRunSaveAction::rsaPrompt);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("rsaPrompt"));
    }
};

QTEST_MAIN(tst_MainWindowDialogs)
#include "tst_MainWindowDialogs.moc"
