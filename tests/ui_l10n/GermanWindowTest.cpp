// The windows in German, as a German desktop starts them: every menu, dialog, message
// box, dock and popup that a user reaches is opened, and every text it shows is checked
// against the translation file: no English text of ours and none of Qt's is left, and
// each text of our own windows is the German of an entry.

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeView>

#include "EchoProgram.h"
#include "TranslationJudge.h"
#include "UiTestSupport.h"
#include "ui/Workbench.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/Language.h"
#include "ui/docks/TestsDock.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingPane.h"
#include "ui/simulator/ListingView.h"
#include "ui/simulator/MemoryView.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"

using namespace uitest;

namespace {

// A faulty program (an unknown command on its second line), and the echo program
// with its test file (one case passes, one fails on its second write).
const char* const kFaulty = "        ORG\r\n        FOO A\r\n";
using testsupport::kEcho;
const char* const kTests = testsupport::kEchoTests;

} // namespace

class GermanWindowTest : public QObject {
    Q_OBJECT

    l10ntest::TranslationJudge judge_{QStringLiteral(BRIMSEL_TS)};
    // What was found: "where: text".
    QStringList english_, unknown_;
    int checked_ = 0;

    // One text shown; ours says whether it comes from our windows (and so must be
    // the German of an entry) or from Qt's own dialogs.
    void Check(const QString& where, const QString& text, bool ours = true) {
        if (text.isEmpty()) return;
        ++checked_;
        if (judge_.IsEnglish(text))
            english_ << where + ": " + text;
        else if (ours && !judge_.IsKnownGerman(text))
            unknown_ << where + ": " + text;
    }

    void CheckMenu(const QString& where, QMenu* menu, bool ours = true) {
        emit menu->aboutToShow(); // the items a menu fills or enables as it opens
        for (QAction* a : menu->actions()) {
            const QString here = where + " > " + l10ntest::Readable(a->text());
            Check(here, a->text(), ours);
            if (a->menu() != nullptr) CheckMenu(here, a->menu(), ours);
        }
    }

    // Every text of a window and its children, but not their content: the program's
    // text, its listing, the memory's bytes, the help's pages (which stay English), the
    // names of files and folders.
    void CheckWidget(const QString& where, QWidget* root, bool oursAll = true) {
        Check(where + " title", root->windowTitle(), oursAll);
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* w : widgets) {
            if (IsContent(w, root)) continue;
            // A dialog's standard buttons are Qt's own texts.
            const bool ours =
                oursAll && qobject_cast<QDialogButtonBox*>(w->parentWidget()) == nullptr;
            const QString here = where + " " +
                                 (w->objectName().isEmpty() ? QString(w->metaObject()->className())
                                                            : w->objectName());
            Check(here + " tip", w->toolTip(), ours);
            if (auto* label = qobject_cast<QLabel*>(w)) Check(here, label->text(), ours);
            if (auto* button = qobject_cast<QAbstractButton*>(w)) Check(here, button->text(), ours);
            if (auto* group = qobject_cast<QGroupBox*>(w)) Check(here, group->title(), ours);
            if (auto* dock = qobject_cast<QDockWidget*>(w)) Check(here, dock->windowTitle(), ours);
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                Check(here, edit->placeholderText(), ours);
            if (auto* box = qobject_cast<QComboBox*>(w); box && !box->isEditable())
                for (int i = 0; i < box->count(); ++i)
                    Check(here + " item", box->itemText(i), ours);
            if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
                const QAbstractItemModel* m = view->model();
                for (int c = 0; c < m->columnCount(); ++c)
                    Check(here + " header", m->headerData(c, Qt::Horizontal).toString(), ours);
            }
        }
    }
    static bool IsContent(QWidget* w, QWidget* root) {
        for (QWidget* p = w; p != nullptr && p != root->parentWidget(); p = p->parentWidget()) {
            if (dynamic_cast<ui::SourceEdit*>(p) || dynamic_cast<ui::ListingView*>(p) ||
                qobject_cast<QTextBrowser*>(p))
                return true;
            // A window's file dialog, checked when it opens.
            if (qobject_cast<QFileDialog*>(p) && p != root) return true;
            // A file dialog's list of files and the folders of its "look in" box.
            if (qobject_cast<QFileDialog*>(root) &&
                (qobject_cast<QListView*>(p) || qobject_cast<QTreeView*>(p) ||
                 p->objectName() == "lookInCombo" || p->objectName() == "fileNameEdit"))
                return true;
        }
        return false;
    }

    // Opens a popup menu by open(), checks its items and closes it.
    void CheckPopup(const QString& where, const std::function<void()>& open, bool ours = true) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || seen) return;
            seen = true;
            CheckMenu(where, menu, ours);
            menu->close();
        });
        poll.start();
        open();
        QTRY_VERIFY2(seen, qPrintable(where));
    }

    // A modal dialog answered by checking it and then closing it as close does.
    DialogAnswers::Answer CheckThen(const QString& where, DialogAnswers::Answer close,
                                    bool ours = false) {
        return [this, where, close, ours](QWidget* w) {
            CheckWidget(where, w, ours);
            close(w);
        };
    }

    void Report() {
        QVERIFY2(english_.isEmpty(), qPrintable("English left:\n" + english_.join('\n')));
        QVERIFY2(unknown_.isEmpty(),
                 qPrintable("not from the translation:\n" + unknown_.join('\n')));
    }

  private slots:
    void init() {
        english_.clear();
        unknown_.clear();
        checked_ = 0;
    }

    // The same texts stand in the translation as in the list of texts that German
    // writes as English does: a German copied from its source by mistake shows here.
    void sameInBothIsWhatTheFileSays() {
        QVERIFY(judge_.Entries().size() > 100);
        QStringList same;
        for (const auto& e : judge_.Entries())
            if (l10ntest::Readable(e.source) == l10ntest::Readable(e.translation)) same << e.source;
        same.removeDuplicates();
        for (const QString& s : same)
            QVERIFY2(l10ntest::kSameInBoth.contains(s), qPrintable("same in German: " + s));
    }

    // Every value a text shows stays in its German: a lost %2 would drop a line number,
    // a doubled one show a value twice.
    void germanKeepsEveryValue() {
        static const QRegularExpression placeholder(R"(%(\d|n))");
        const auto values = [](const QString& text) {
            QStringList found;
            for (auto it = placeholder.globalMatch(text); it.hasNext();)
                found << it.next().captured();
            found.sort();
            return found;
        };
        for (const auto& e : judge_.Entries())
            QVERIFY2(values(e.source) == values(e.translation),
                     qPrintable(e.source + " / " + e.translation));
    }

    // Each German help page stands for an English one and leads where it does: every
    // link names a page there in German or in English, every anchor one of the page.
    void germanHelpPagesLeadWhereTheEnglishDo() {
        const QStringList pages = QDir(":/help/de").entryList({"*.html"});
        QVERIFY(pages.contains("index.html") && pages.contains("language.html"));
        static const QRegularExpression link("href=\"([a-z_]+\\.html)?(#[a-z_-]+)?\"");
        for (const QString& page : pages) {
            QVERIFY2(QFile::exists(":/help/" + page), qPrintable(page));
            const QString html = QString::fromUtf8(ReadBytes(":/help/de/" + page));
            QVERIFY2(html.contains("<title>"), qPrintable(page));
            for (auto m = link.globalMatch(html); m.hasNext();) {
                const auto found = m.next();
                const QString target = found.captured(1).isEmpty() ? page : found.captured(1);
                QVERIFY2(QFile::exists(":/help/" + target), qPrintable(page + " -> " + target));
                if (!found.captured(2).isEmpty()) {
                    const QString anchor = found.captured(2).mid(1);
                    const QString there = QFile::exists(":/help/de/" + target)
                                              ? ":/help/de/" + target
                                              : ":/help/" + target;
                    QVERIFY2(ReadBytes(there).contains("name=\"" + anchor.toUtf8() + "\"") ||
                                 ReadBytes(there).contains("id=\"" + anchor.toUtf8() + "\""),
                             qPrintable(page + " -> " + target + "#" + anchor));
                }
            }
        }
    }

    void menusDocksAndPopupsAreGerman() {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("echo.s"), kEcho);
        WriteBytes(dir.filePath("echo.tests.toml"), kTests);
        ui::Workbench w;
        w.Start({});
        QVERIFY(QTest::qWaitForWindowExposed(&w.form1));
        OpenThroughMenu(&w.form1, dir.filePath("echo.s"));
        // Run the tests (compiling first): the dock then shows its verdicts.
        PressKey(&w.form1, Qt::Key_T, Qt::ControlModifier);
        QTRY_COMPARE(w.form1.statusBar()->currentMessage(), QString("Tests: 1 von 2 bestanden"));
        auto* tests = w.form1.findChild<ui::TestsDock*>();
        QCOMPARE(tests->Cases().index(1, 1).data().toString(),
                 QString("nicht bestanden: 2. Schreibzugriff auf P1 war $0006, erwartet $0007 "
                         "(bei Befehl 8)"));
        for (int row = 0; row < tests->Cases().rowCount(); ++row)
            Check("Tests dock result", tests->Cases().index(row, 1).data().toString());

        for (QAction* a : w.form1.menuBar()->actions()) {
            Check("menu bar", a->text());
            if (a->menu() != nullptr) CheckMenu(l10ntest::Readable(a->text()), a->menu());
        }
        // The docks shown, and everything of the main window in simulation mode.
        for (const char* item : {"ShowMemory1", "ShowDevices1"})
            w.form1.findChild<QAction*>(item)->trigger();
        QCoreApplication::processEvents();
        CheckWidget("main window", &w.form1);
        QDir().mkpath(SCREENSHOT_DIR);
        w.form1.resize(1100, 700);
        QCoreApplication::processEvents();
        SaveScreenshot(&w.form1, QDir(SCREENSHOT_DIR), "german-main.png");
        // Every device's Remove button in sight, though the widest device (sixteen
        // switches) is wider than the dock: it stood at the cards' far edge.
        auto* devices = w.form1.findChild<QWidget*>("DevicePanel")->findChild<QScrollArea*>();
        for (QToolButton* remove : devices->widget()->findChildren<QToolButton*>("Remove"))
            QVERIFY2(remove->mapTo(devices->viewport(), QPoint(remove->width(), 0)).x() <=
                         devices->viewport()->width(),
                     qPrintable(remove->accessibleName()));
        Check("status bar", w.form1.statusBar()->currentMessage());
        // Back in edit mode, the mode button's other caption.
        QTest::mouseClick(w.form1.Controls().EditButton1, Qt::LeftButton);
        CheckWidget("main window in edit mode", &w.form1);

        // The popups: the listing's breakpoint marker, the grids' number formats, the
        // device panel's Add device, the editor's own context menu (Qt's).
        CheckMenu("listing popup", w.form1.Listing().Popup());
        for (QTableView* grid : {w.form1.Grids().RegGrid1, w.form1.Grids().PortGrid1})
            CheckPopup(grid->objectName() + " popup",
                       [grid] { emit grid->customContextMenuRequested(QPoint(4, 4)); });
        auto* add = w.form1.findChild<QToolButton*>("AddDevice");
        QVERIFY(add != nullptr && add->menu() != nullptr);
        CheckMenu("Add device", add->menu());
        auto* editor = w.form1.findChild<ui::SourceEdit*>();
        CheckPopup(
            "editor popup",
            [editor] {
                QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    editor->viewport()->mapToGlobal(QPoint(5, 5)));
                QApplication::sendEvent(editor->viewport(), &e);
            },
            false);
        Report();
        QVERIFY(checked_ > 150);
        w.form1.Memo().SetModified(false);
    }

    void dialogsAndMessagesAreGerman() {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("faulty.s"), kFaulty);
        ui::Workbench w;
        w.Start({});
        QVERIFY(QTest::qWaitForWindowExposed(&w.form1));

        // File > Open, File > Save As: Qt's file dialog, with our title and filters.
        {
            DialogAnswers answers;
            answers.Then(CheckThen("Open dialog", Cancel()));
            PressKey(&w.form1, Qt::Key_O, Qt::ControlModifier);
            answers.Then(CheckThen("Save As dialog", Cancel()));
            w.form1.Menus().SaveAs1->trigger();
            QCOMPARE(answers.Pending(), 0);
        }
        // Find and Replace.
        for (QAction* a : {w.form1.Menus().Find1, w.form1.Menus().Replace1}) {
            a->trigger();
            QWidget* dialog = QApplication::activeWindow();
            QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeWindow()) != nullptr);
            dialog = QApplication::activeWindow();
            CheckWidget(a->objectName() + " dialog", dialog);
            dialog->close();
        }
        // A Compile error, as a message box and in the status bar.
        OpenThroughMenu(&w.form1, dir.filePath("faulty.s"));
        {
            DialogAnswers answers;
            QString text;
            answers.Then([&](QWidget* box) {
                text = qobject_cast<QMessageBox*>(box)->text();
                CheckWidget("Compile error", box);
                qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
            });
            QTest::mouseClick(w.form1.Controls().CompileButton1, Qt::LeftButton);
            QCOMPARE(answers.Pending(), 0);
            QCOMPARE(text, QString("Fehler: Unbekannter Befehl"));
            QCOMPARE(w.form1.statusBar()->currentMessage(),
                     QString("faulty.s Zeile 2: Unbekannter Befehl"));
        }
        // Save Changes?, with Qt's buttons in German.
        {
            PressKey(&w.form1, Qt::Key_X);
            DialogAnswers answers;
            QString yes;
            answers.Then([&](QWidget* box) {
                yes = qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->text();
                CheckWidget("Save Changes?", box);
                qobject_cast<QMessageBox*>(box)->button(QMessageBox::Cancel)->click();
            });
            w.form1.Menus().New1->trigger();
            QCOMPARE(answers.Pending(), 0);
            QCOMPARE(l10ntest::Readable(yes), QString("Ja"));
            w.form1.Memo().SetModified(false);
        }
        // About: the help window's own texts (its pages stay English).
        w.form1.Menus().About1->trigger();
        QWidget* help = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("ui::HelpWindow") && top->isVisible()) help = top;
        QVERIFY(help != nullptr);
        CheckWidget("help window", help);
        // The German pages, with the pictures they share with the English ones.
        QTextBrowser* browser = qobject_cast<ui::HelpWindow*>(help)->Browser();
        QCOMPARE(browser->source(), QUrl("qrc:/help/de/about.html"));
        QCOMPARE(help->windowTitle(), QString("Brimsel-Hilfe: Über Brimsel"));
        // As a link on the page leads there.
        browser->setSource(browser->source().resolved(QUrl("views.html")));
        QVERIFY(browser->toPlainText().contains("Live-Ansichten"));
        QDir().mkpath(SCREENSHOT_DIR);
        SaveScreenshot(help, QDir(SCREENSHOT_DIR), "german-help.png");
        QVERIFY(
            !QImage::fromData(
                 browser->loadResource(QTextDocument::ImageResource, QUrl("live-views-light.png"))
                     .toByteArray())
                 .isNull());
        help->close();

        // The Connection window with its Actions shown, and its own open dialog.
        w.form1.Menus().Connect1->trigger();
        QVERIFY(w.form3.isVisible());
        auto* ports = w.form3.findChild<QComboBox*>("ComList1");
        ports->setCurrentIndex(ports->count() - 1);
        QCOMPARE(ports->currentText(), QString("Platinensimulator"));
        QTest::mouseClick(w.form3.findChild<QPushButton*>("Button1"), Qt::LeftButton);
        auto* actions = w.form3.findChild<QAbstractButton*>("ActionsButton1");
        QTRY_VERIFY(actions->isVisible()); // the emulated board opened by its own name
        CheckWidget("Connection window", &w.form3);
        QTest::mouseClick(actions, Qt::LeftButton);
        CheckWidget("Connection window with actions", &w.form3);
        SaveScreenshot(&w.form3, QDir(SCREENSHOT_DIR), "german-connection.png");
        {
            DialogAnswers answers;
            answers.Then(CheckThen("Connection open dialog", Cancel()));
            QTest::mouseClick(w.form3.findChild<QToolButton*>("OpenButton1"), Qt::LeftButton);
            QCOMPARE(answers.Pending(), 0);
        }
        w.form3.close();

        // Help > Language: English chosen, remembered, said to apply at the next start.
        {
            DialogAnswers answers;
            answers.Then(CheckThen("Language changed", Click(QMessageBox::Ok), true));
            w.form1.findChild<QAction*>("LanguageEnglish1")->trigger();
            QCOMPARE(answers.Pending(), 0);
            QCOMPARE(ui::ChosenLanguage(), ui::kEnglish);
            QVERIFY(w.form1.findChild<QAction*>("LanguageEnglish1")->isChecked());
            w.form1.findChild<QAction*>("LanguageGerman1")->trigger();
            QCOMPARE(ui::ChosenLanguage(), ui::kGerman);
            QVERIFY(answers.Unexpected.size() == 1); // told again, and answered by rejecting
        }
        Report();
        w.form1.Memo().SetModified(false);
    }
};

// A German desktop, and settings of the run's own.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANGUAGE", "de_DE");
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ui::InstallTranslators(app, ui::ChosenLanguage());
    GermanWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "GermanWindowTest.moc"
