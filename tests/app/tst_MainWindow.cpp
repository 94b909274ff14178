#include "app/CommandModule.h"
#include "app/MainForm.h"
#include "app/QNToolTipManager.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

class tst_MainWindow : public QObject {
    Q_OBJECT
private slots:
    void bareWindow()
    {
        TfrmMain window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvex"));
        QCOMPARE(frmMain, &window);
        QVERIFY(dmCom);
        QVERIFY(window.DocumentArea());
        QVERIFY(!window.Tabs()->isVisibleTo(&window));
        const QList<QLabel *> panels = window.statusBar()->findChildren<QLabel *>(
            QRegularExpression("^StatusPanel\\d$"));
        QCOMPARE(panels.size(), 5);
        window.SetStatusText(2, "UTF-8");
        QCOMPARE(window.StatusText(2), QStringLiteral("UTF-8"));
    }

    void notificationHidesAndKeepsFocus()
    {
        TfrmMain window;
        auto *typing = new QLineEdit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        typing->setFocus();
        QTRY_VERIFY(typing->hasFocus());
        window.ShowNotification("File \"x\" does not exist.");
        QVERIFY(window.ToolTips()->IsShown(0));
        auto *text = window.ToolTips()->Bubble(0)->findChild<QLabel *>("balloonText");
        QCOMPARE(text->text(), QStringLiteral("File \"x\" does not exist."));
        QVERIFY(typing->hasFocus());
        // The bubble sits inside the window, near its top right.
        const QRect bubble = window.ToolTips()->Bubble(0)->geometry();
        QVERIFY(window.rect().contains(bubble));
        QVERIFY2(bubble.right() > window.width() / 2, qPrintable(QString::number(bubble.right())));
        QTRY_VERIFY_WITH_TIMEOUT(!window.ToolTips()->IsShown(0), 5000);
        QVERIFY(typing->hasFocus());
    }
};

QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
