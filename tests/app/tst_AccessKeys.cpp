#include "app/AboutDialog.h"
#include "app/CustomizeDialog.h"
#include "app/DualInputDialog.h"
#include "app/MainForm.h"
#include "app/OptionsPages.h"
#include "app/Translation.h"
#include "documents/EditorFactory.h"
#include "documents/uEditAppIntfs.h"
#include "platform/Folders.h"
#include "settings/OptionsDialog.h"
#include "settings/QNLinkLabel.h"
#include "settings/uOptions.h"
#include "MainWindowTestEnv.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

// Alt+letter and Tab on every view of the dialogs a person meets at once: each
// options page with the dialog's own buttons, each Customize tab, About and the input
// dialogs, in English and in Russian. Two controls on one key only take turns at the
// focus; a control without Tab focus is out of a keyboard user's reach.
class tst_AccessKeys : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    Korvex::TOptions FOptions;
    std::unique_ptr<TfrmMain> FWindow;

    // What Qt itself makes of the texts of the controls visible in `window`: the
    // controls on each key, and labels that would show a bare "&" for want of a buddy.
    static QStringList problemsIn(QWidget *window)
    {
        QMap<QString, QStringList> byKey;
        QStringList problems;
        const auto note = [&](const QString &text) {
            const QKeySequence key = QKeySequence::mnemonic(text);
            if (!key.isEmpty())
                byKey[key.toString().toLower()] << QString(text).remove('&');
        };
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(window))
                continue;
            // Whatever a person works with must be reachable with Tab.
            const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
                || qobject_cast<TQNLinkLabel *>(w)
                || (qobject_cast<QAbstractItemView *>(w) && !qobject_cast<QHeaderView *>(w));
            if (control && w->isEnabled() && !(w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                problems << QStringLiteral("no Tab: %1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                note(button->text());
            else if (auto *group = qobject_cast<QGroupBox *>(w))
                note(group->title());
            else if (auto *tabs = qobject_cast<QTabBar *>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    note(tabs->tabText(i));
            else if (auto *label = qobject_cast<QLabel *>(w)) {
                if (label->buddy())
                    note(label->text());
                else if (label->textFormat() != Qt::RichText && !QKeySequence::mnemonic(label->text()).isEmpty())
                    problems << "no buddy: " + label->text();
            }
        }
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
            if (it.value().size() > 1)
                problems << it.key() + ": " + it.value().join(" | ");
        return problems;
    }

    static void verifyNoProblems(QWidget *window, const QString &where)
    {
        const QStringList problems = problemsIn(window);
        QVERIFY2(problems.isEmpty(), qPrintable(where + ": " + problems.join("; ")));
    }

private slots:
    void initTestCase()
    {
        SetUpMainWindowTestEnvironment(FDir);
        Korvex::Options = &FOptions;
        EditorManager = std::make_shared<TEditorFactory>();
        FWindow = std::make_unique<TfrmMain>();
    }

    void cleanupTestCase()
    {
        Korvex::TTranslation::Switch({Korvex::BuiltInLanguageId, {}, {}});
        FWindow.reset();
        ReleaseGlobalReferences();
        Korvex::Options = nullptr;
    }

    void dialogs_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 1033;
        QTest::newRow("Russian") << 1049;
    }

    void dialogs()
    {
        QFETCH(int, language);
        Korvex::TLanguageInfo chosen{Korvex::BuiltInLanguageId, {}, {}};
        for (const Korvex::TLanguageInfo &info : Korvex::FindLanguages(KORVEX_LANGUAGE_DIR))
            if (info.Id == language)
                chosen = info;
        QCOMPARE(chosen.Id, language);
        QVERIFY(Korvex::TTranslation::Switch(chosen));

        {
            const QList<Korvex::TOptionsPageEntry> pages = Korvex::OptionsPageEntries();
            Korvex::TdlgOptions options(FWindow.get(), pages, {});
            options.show();
            auto *stack = options.findChild<QStackedWidget *>();
            QVERIFY(stack);
            for (int row = 0; row < pages.size(); ++row) {
                const QString caption = QString::fromLatin1(pages[row].Caption);
                options.SelectRow(row);
                const QList<QTabWidget *> tabbed = stack->currentWidget()->findChildren<QTabWidget *>();
                if (tabbed.isEmpty()) {
                    verifyNoProblems(&options, "Options > " + caption);
                    continue;
                }
                // The tabbed pages (File Types, Themes) use up the letters with their
                // tabs and fields; OK and Cancel stay on Enter and Esc there.
                for (QTabWidget *tabs : tabbed)
                    for (int tab = 0; tab < tabs->count(); ++tab) {
                        tabs->setCurrentIndex(tab);
                        verifyNoProblems(stack->currentWidget(), "Options > " + caption + " > " + tabs->tabText(tab));
                    }
            }
        }
        {
            QList<QToolBar *> toolbars = FWindow->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly);
            TdlgCustomize customize(FWindow.get(), FWindow->Commands(), toolbars);
            customize.show();
            auto *tabs = customize.findChild<QTabWidget *>("PageControl");
            for (int tab = 0; tab < tabs->count(); ++tab) {
                tabs->setCurrentIndex(tab);
                verifyNoProblems(&customize, "Customize > " + tabs->tabText(tab));
            }
        }
        {
            TdlgAbout about(FWindow.get());
            about.show();
            verifyNoProblems(&about, "About");
        }
        {
            TdlgDualInput input(FWindow.get());
            input.SetPrompt(Korvex::Translate("Name:"));
            input.show();
            verifyNoProblems(&input, "Input");
        }
    }
};

QTEST_MAIN(tst_AccessKeys)
#include "tst_AccessKeys.moc"
