// Pictures of the simulator for a person to look at: the countdown example stopped at
// a breakpoint on its WRX line, and the same window after one STEP; and the live views
// (memory view, device panel, grids in hexadecimal and binary, changed values and the
// program-counter arrow) on table.s in a light and a dark palette. They are written
// under the build folder (screenshots/).

#include <QDir>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>

#include "UiTestSupport.h"
#include "ui/Unit1.h"
#include "ui/app/HelpWindow.h"
#include "ui/devices/DevicePanel.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"

using namespace uitest;

class SimScreenshots : public QObject {
    Q_OBJECT

  private slots:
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
        QTest::mouseClick(form.Controls().CompileButton1, Qt::LeftButton);
        QVERIFY(form.ListBox1->isVisible());

        int wrx = -1;
        for (size_t i = 0; i < form.ListingLines().size(); ++i)
            if (form.ListingLines()[i].find("WRX P0") != std::string::npos) wrx = int(i);
        QVERIFY(wrx > 0);
        const QModelIndex at = form.ListBox1->model()->index(wrx, 0);
        QTest::mouseDClick(form.ListBox1->viewport(), Qt::LeftButton, {},
                           form.ListBox1->visualRect(at).center());
        QCOMPARE(form.ListingLines()[size_t(wrx)][0], '>');

        QTest::mouseClick(form.Controls().RunButton1, Qt::LeftButton);
        QTRY_VERIFY(!form.RunActive());
        QCOMPARE(form.ListBox1ItemIndex(), wrx + 1);
        QCOMPARE(form.Grids().PortGrid1->model()->index(0, 1).data().toString(), QString("9"));
        QTest::qWait(50);
        SaveScreenshot(&form, "simulator-breakpoint.png");

        QTest::mouseClick(form.Controls().StepButton1, Qt::LeftButton);
        QTRY_VERIFY(!form.RunActive());
        QCOMPARE(form.ListBox1ItemIndex(), wrx - 3); // back to the loop's DEX
        QTest::qWait(50);
        SaveScreenshot(&form, "simulator-step.png");
    }

    // table.s with the Memory and Devices docks: key 5 pressed on the keypad, a
    // breakpoint on RDX P0, RUN to it twice (one whole pass, which shows the digit),
    // then one STEP (STX R2). The registers in hexadecimal, the ports in binary; R0 and
    // R2 stand out as changed, and the arrow stands on the next line, ADX R2.
    void liveViews() {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QString(EXAMPLES_DIR) + "/table.s", dir.filePath("table.s")));
        const QPalette light = QApplication::palette();
        QPalette dark = DarkPalette();
        // Disabled controls greyed, as a dark desktop theme shows them (STOP here).
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
        for (const auto& [palette, name] : {std::pair{light, QString("light")}, {dark, "dark"}}) {
            QApplication::setPalette(palette);
            ui::TForm1 form;
            form.resize(1160, 680);
            form.show();
            form.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            form.Runs().ShowMemory1->trigger();
            form.Runs().ShowDevices1->trigger();
            DialogAnswers answers;
            answers.Then(TypeFileName(dir.filePath("table.s")));
            PressKey(&form, Qt::Key_O, Qt::ControlModifier);
            QTest::mouseClick(form.Controls().CompileButton1, Qt::LeftButton);
            QVERIFY(form.ListBox1->isVisible());
            auto* grids = form.findChild<ui::StateGrids*>();
            grids->SetFormat(0, ui::NumberFormat::Hex);
            grids->SetFormat(1, ui::NumberFormat::Binary);
            auto* key = form.findChild<ui::DevicePanel*>()->findChild<QPushButton*>("Key5");
            QVERIFY(key != nullptr);
            QTest::mouseClick(key, Qt::LeftButton);

            int rdx = -1;
            for (size_t i = 0; i < form.ListingLines().size(); ++i)
                if (form.ListingLines()[i].find("RDX P0") != std::string::npos) rdx = int(i);
            QVERIFY(rdx > 0);
            form.SetListBox1ItemIndex(rdx);
            form.ListBox1DblClick();
            for (int i = 0; i < 2; ++i) {
                QTest::mouseClick(form.Controls().RunButton1, Qt::LeftButton);
                QTRY_VERIFY(!form.RunActive());
            }
            QTest::mouseClick(form.Controls().StepButton1, Qt::LeftButton);
            QTRY_VERIFY(!form.RunActive());
            QCOMPARE(form.Grids().PortGrid1->model()->index(1, 1).data().toString(),
                     QString("0000 0000 0110 1101"));
            QCOMPARE(form.Grids().RegGrid1->model()->index(2, 1).data().toString(),
                     QString("$0005"));
            QVERIFY(grids->IsMarkedChanged(0, 2));
            QCOMPARE(static_cast<ui::ListingModel*>(form.ListBox1->model())->NextLine(), rdx + 2);
            // The selection on the breakpoint's line, so that the arrow shows on its own,
            // and the program's code in sight.
            form.SetListBox1ItemIndex(rdx);
            form.ListBox1->scrollTo(form.ListBox1->model()->index(rdx - 4, 0),
                                    QAbstractItemView::PositionAtTop);
            QTest::qWait(50);
            // At the strongest compression: the help carries these pictures.
            QVERIFY(form.grab().toImage().save(
                ScreenshotFolder().filePath("live-views-" + name + ".png"), "PNG", 0));
            grids->SetFormat(0, ui::NumberFormat::Decimal);
            grids->SetFormat(1, ui::NumberFormat::Decimal);
        }
        QApplication::setPalette(light);
    }

    // The help pages on the live views, on where a run stops and on the command-line tool.
    void helpPages() {
        ui::TForm1 form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        PressKey(&form, Qt::Key_F1);
        auto* help = form.findChild<ui::HelpWindow*>("HelpWindow1");
        QVERIFY(help != nullptr);
        help->resize(760, 900);
        help->Browser()->setSource(QUrl("qrc:/help/views.html"));
        QVERIFY(!help->Browser()->document()->isEmpty());
        SaveScreenshot(help, "help-views.png");
        help->Browser()->setSource(QUrl("qrc:/help/simulator.html"));
        QVERIFY(help->Browser()->find("Where a run stops"));
        SaveScreenshot(help, "help-simulator-stops.png");
        help->Browser()->setSource(QUrl("qrc:/help/about.html"));
        SaveScreenshot(help, "help-about.png");
    }
};

BRIMSEL_UI_TEST_MAIN(SimScreenshots)
#include "SimScreenshots.moc"
