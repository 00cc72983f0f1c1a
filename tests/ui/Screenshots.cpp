// Pictures of the main window as a user sees it: in edit mode with an example open, in
// simulation mode after compiling it, and with the find dialog open. They are written
// under the build folder (screenshots/) for a person to look at.

#include <QDir>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>

#include "UiTestSupport.h"
#include "ui/Unit1.h"
#include "ui/app/HelpWindow.h"
#include "ui/editor/FindReplaceDialog.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/Search.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/SimulatorControls.h"

using namespace uitest;

class Screenshots : public QObject {
    Q_OBJECT

  private slots:
    void mainWindow() {
        QTemporaryDir dir;
        for (const char* f : {"include_main.s", "include_defs.s", "table.s"})
            QVERIFY(QFile::copy(QString(EXAMPLES_DIR) + "/" + f, dir.filePath(f)));

        ui::TForm1 form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        DialogAnswers answers;
        answers.Then(TypeFileName(dir.filePath("table.s")));
        PressKey(&form, Qt::Key_O, Qt::ControlModifier);
        form.Memo().SetSel(form.Memo().MemoLineIndex(22), 0);
        QTest::qWait(50); // let the editor lay out its text and scroll bars
        SaveScreenshot(&form, "edit-mode.png");

        form.SetPort(0, 3);
        form.ShowMachineState();
        QTest::mouseClick(form.Controls().CompileButton1, Qt::LeftButton);
        QVERIFY(form.ListBox1->isVisible());
        QTest::qWait(50);
        SaveScreenshot(&form, "simulation-mode.png");

        // The find dialog over the window, where the user sees both.
        QTest::mouseClick(form.Controls().EditButton1, Qt::LeftButton);
        PressKey(&form, Qt::Key_F, Qt::ControlModifier);
        auto* findText = form.Searching().FindDialog()->findChild<QLineEdit*>("FindText1");
        QTest::keyClicks(findText, "STX");
        QTest::keyClick(findText, Qt::Key_Return);
        QVERIFY(form.Searching().FindDialog()->isVisible());
        form.Searching().FindDialog()->move(form.geometry().left() + 200,
                                            form.geometry().top() + 140);
        QImage both = form.grab().toImage();
        {
            QPainter p(&both);
            const QPoint at = form.Searching().FindDialog()->pos() - form.geometry().topLeft();
            p.fillRect(QRect(at + QPoint(4, 4), form.Searching().FindDialog()->size()),
                       QColor(0, 0, 0, 60));
            p.drawImage(at, form.Searching().FindDialog()->grab().toImage());
            p.setPen(Qt::darkGray);
            p.drawRect(QRect(at, form.Searching().FindDialog()->size()).adjusted(0, 0, -1, -1));
        }
        QVERIFY(both.save(ScreenshotFolder().filePath("find-dialog.png")));
        form.Searching().FindDialog()->hide();

        PressKey(&form, Qt::Key_F1);
        auto* help = form.findChild<ui::HelpWindow*>("HelpWindow1");
        QVERIFY(help != nullptr);
        SaveScreenshot(help, "help-contents.png");
        help->Browser()->setSource(QUrl("qrc:/help/machine.html"));
        SaveScreenshot(help, "help-machine.png");
        form.Memo().SetModified(false);
    }

    // The editor with a failed Compile's mark, and the listing, in a light and a dark
    // palette: every colour the window sets comes from the palette.
    void lightAndDarkPalettes() {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QString(EXAMPLES_DIR) + "/table.s", dir.filePath("table.s")));
        const QPalette light = QApplication::palette();
        const QPalette dark = uitest::DarkPalette();
        for (const auto& [palette, name] : {std::pair{light, QString("light")}, {dark, "dark"}}) {
            QApplication::setPalette(palette);
            ui::TForm1 form;
            form.show();
            form.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            DialogAnswers answers;
            answers.Then(TypeFileName(dir.filePath("table.s")));
            PressKey(&form, Qt::Key_O, Qt::ControlModifier);
            // A statement word that is no instruction, for the error mark, on a line
            // of its own before "ADX R2 ; A := 2 * digit".
            form.Memo().SetSel(form.Memo().MemoLineIndex(25), 0);
            QTest::keyClick(form.Memo1, Qt::Key_Return);
            QTest::keyClick(form.Memo1, Qt::Key_Up);
            QTest::keyClicks(form.Memo1, "        STQ A");
            answers.Then(Click(QMessageBox::Ok));
            QTest::mouseClick(form.Controls().CompileButton1, Qt::LeftButton);
            form.Memo().SetSel(form.Memo().MemoLineIndex(20), 0);
            QTest::qWait(50);
            SaveScreenshot(&form, "editor-" + name + ".png");
            DeleteLineAndCompile(form, 25);
            form.SetListBox1ItemIndex(27);
            form.ListBox1DblClick(); // a breakpoint on ADX R2 ; A := 4 * digit
            form.SetListBox1ItemIndex(29);
            QTest::qWait(50);
            SaveScreenshot(&form, "listing-" + name + ".png");
            form.Memo().SetModified(false);
        }
        QApplication::setPalette(light);
    }

  private:
    void DeleteLineAndCompile(ui::TForm1& form, int line) {
        form.Memo().SetSel(form.Memo().MemoLineIndex(line), 0);
        form.DeleteLine1Click();
        QTest::mouseClick(form.Controls().CompileButton1, Qt::LeftButton);
        QVERIFY(form.ListBox1->isVisible());
        form.SetRegister(0, 0);
    }
};

BRIMSEL_UI_TEST_MAIN(Screenshots)
#include "Screenshots.moc"
