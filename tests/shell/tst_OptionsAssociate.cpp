// The Associate page and the extension dialog on real widgets, in temporary XDG
// folders: OK applies only what the user changed.

#include "XdgFolders.h"
#include "platform/Folders.h"
#include "settings/OptionsDialog.h"
#include "shell/ExtDialog.h"
#include "shell/MimeAppsList.h"
#include "shell/OptionsAssociateForm.h"
#include "shell/QNFileAssociate.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Korvex;
using KorvexTest::ReadFile;
using KorvexTest::Snapshot;
using KorvexTest::WriteFile;

namespace {

const QByteArray UserList = "# mine\n[Default Applications]\ntext/plain=other.desktop;\n[X-Foreign]\na=b\n";

} // namespace

class tst_OptionsAssociate : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    int FStored = 0;
    QString path(const QString &relative) const { return FDir.filePath(relative); }

    // The options dialog with the Associate page alone, shown.
    std::unique_ptr<TdlgOptions> Dialog()
    {
        auto dlg = std::make_unique<TdlgOptions>(
            nullptr, QList<TOptionsPageEntry>{{1, "Associate", [](QWidget *p) { return new TfrmOptionsAssociate(p); }}},
            [this] {
                ++FStored;
                return QString();
            });
        dlg->SelectRow(0);
        return dlg;
    }

private slots:
    void initTestCase()
    {
        KorvexTest::UseXdgFolders(FDir);
        WriteFile(path("system/applications/other.desktop"), "[Desktop Entry]\nType=Application\nName=O\nExec=o\n");
        WriteFile(path("config/mimeapps.list"), UserList);
        TQNFileAssociate fa;
        fa.SetAssociated(".txt", true);
        QVERIFY(fa.Commit().Ok());
    }

    // OK on the page without a change, or with a change taken back, writes no file.
    void untouchedOkWritesNothing()
    {
        const auto before = Snapshot(FDir.path());
        FStored = 0;
        {
            auto dlg = Dialog();
            auto *page = dlg->findChild<TfrmOptionsAssociate *>();
            QVERIFY(page);
            QCOMPARE(page->lvExt->count(), 1);
            QCOMPARE(page->lvExt->item(0)->checkState(), Qt::Checked);
            dlg->accept();
        }
        {
            auto dlg = Dialog();
            auto *page = dlg->findChild<TfrmOptionsAssociate *>();
            page->chkAddToMenu->click();
            page->chkAddToMenu->click();
            page->lvExt->item(0)->setCheckState(Qt::Unchecked);
            page->lvExt->item(0)->setCheckState(Qt::Checked);
            QVERIFY(page->Modified());
            dlg->accept();
        }
        QCOMPARE(Snapshot(FDir.path()), before);
        QCOMPARE(FStored, 0); // the settings files are not rewritten for this page
    }

    // "Make Backup..." keeps mimeapps.list as it is and our records beside it.
    void makeBackup()
    {
        auto dlg = Dialog();
        auto *page = dlg->findChild<TfrmOptionsAssociate *>();
        const QString file = path("backup.txt");
        QCOMPARE(page->MakeBackup(file), QString());
        const QByteArray text = ReadFile(file);
        QVERIFY2(text.contains(ReadFile(path("config/mimeapps.list"))), text.constData());
        QVERIFY(text.contains("[Associate]\n.txt=other.desktop\n"));
        QVERIFY(text.contains("[Types]\n.txt=text/plain\n"));
        QVERIFY(!page->MakeBackup(path("no/such/folder/backup.txt")).isEmpty());
    }

    // Unchecking hands .txt back: the list is as it was before it was taken.
    void uncheckReleases()
    {
        auto dlg = Dialog();
        auto *page = dlg->findChild<TfrmOptionsAssociate *>();
        page->lvExt->item(0)->setCheckState(Qt::Unchecked);
        dlg->accept();
        QCOMPARE(ReadFile(path("config/mimeapps.list")), UserList);
        // The record stays: the extension is still listed, unchecked.
        auto again = Dialog();
        auto *reloaded = again->findChild<TfrmOptionsAssociate *>();
        QCOMPARE(reloaded->lvExt->count(), 1);
        QCOMPARE(reloaded->lvExt->item(0)->checkState(), Qt::Unchecked);
        // Deleting acts at once and drops the record.
        reloaded->lvExt->item(0)->setSelected(true);
        QVERIFY(reloaded->bnDel->isEnabled());
        reloaded->bnDel->click();
        QCOMPARE(reloaded->lvExt->count(), 0);
        TQNFileAssociate fa;
        fa.LoadList();
        QVERIFY(fa.Items.isEmpty());
    }

    void extensionDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("type");
        QTest::newRow("listed, other case") << ".TXT" << false << "text/plain";
        QTest::newRow("slash") << ".a/b" << false << "";
        QTest::newRow("star") << ".*" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("shared type") << "asc" << true << "text/plain";
        QTest::newRow("unknown") << "xyz" << true << "application/x-korvex-xyz";
    }

    void extensionDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, type);
        TQNFileAssociate fa;
        fa.AddExtension(".txt");
        TdlgExt dlg(nullptr, &fa, false);
        QTest::keyClicks(dlg.cbExt, typed);
        QCOMPARE(dlg.bnOK->isEnabled(), accepted);
        QCOMPARE(dlg.lblWarning->text().isEmpty(), accepted || typed.isEmpty());
        QCOMPARE(dlg.lblType->text().isEmpty(), type.isEmpty());
        QVERIFY2(type.isEmpty() || dlg.lblType->text().startsWith(type), qPrintable(dlg.lblType->text()));
        if (accepted && type == "text/plain")
            QVERIFY(dlg.lblType->text().contains(".txt")); // says which extensions share it
        if (type.contains("korvex"))
            QVERIFY(!dlg.cbDescr->isReadOnly());
    }
};

QTEST_MAIN(tst_OptionsAssociate)
#include "tst_OptionsAssociate.moc"
