// Pictures of the simulator for a person to look at: the countdown example stopped at
// a breakpoint on its WRX line, and the same window after one STEP. They are written
// under the build folder (screenshots/).

#include <QDir>
#include <QListView>
#include <QTableWidget>
#include <QToolButton>

#include "UiTestSupport.h"
#include "ui/MemoAdapter.h"
#include "ui/SourceEditor.h"
#include "ui/Unit1.h"

using namespace uitest;

class SimScreenshots : public QObject {
    Q_OBJECT

  private:
    QDir out{SCREENSHOT_DIR};

    void Save(QWidget* w, const QString& name) { SaveScreenshot(w, out, name); }

  private slots:
    void initTestCase() { QVERIFY(out.mkpath(".")); }

    void breakpointAndStep() {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QString(EXAMPLES_DIR) + "/countdown.s", dir.filePath("countdown.s")));
        ui::TForm1 form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        DialogAnswers answers;
        answers.Then(TypeFileName(dir.filePath("countdown.s")));
        PressKey(&form, Qt::Key_O, Qt::ControlModifier);
        QTest::mouseClick(form.CompileButton1, Qt::LeftButton);
        QVERIFY(form.ListBox1->isVisible());

        int wrx = -1;
        for (size_t i = 0; i < form.ListingLines().size(); ++i)
            if (form.ListingLines()[i].find("WRX P0") != std::string::npos) wrx = int(i);
        QVERIFY(wrx > 0);
        const QModelIndex at = form.ListBox1->model()->index(wrx, 0);
        QTest::mouseDClick(form.ListBox1->viewport(), Qt::LeftButton, {},
                           form.ListBox1->visualRect(at).center());
        QCOMPARE(form.ListingLines()[size_t(wrx)][0], '>');

        QTest::mouseClick(form.RunButton1, Qt::LeftButton);
        QTRY_VERIFY(!form.RunActive());
        QCOMPARE(form.ListBox1ItemIndex(), wrx + 1);
        QCOMPARE(form.PortGrid1->item(0, 1)->text(), QString("9"));
        QTest::qWait(50);
        Save(&form, "simulator-breakpoint.png");

        QTest::mouseClick(form.StepButton1, Qt::LeftButton);
        QTRY_VERIFY(!form.RunActive());
        QCOMPARE(form.ListBox1ItemIndex(), wrx - 3); // back to the loop's DEX
        QTest::qWait(50);
        Save(&form, "simulator-step.png");
    }
};

BRIMSEL_UI_TEST_MAIN(SimScreenshots)
#include "SimScreenshots.moc"
