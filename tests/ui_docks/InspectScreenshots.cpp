// Pictures of the docks that look inside a program, for a person to look at and for
// the help: include_main.s stopped at a conditional breakpoint, with the Breakpoints
// dock (a watchpoint beside it), the Profile dock and the listing's heat bar, and the
// Symbols dock with the names of both files. They are written under the build folder
// (screenshots/).

#include <QDockWidget>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QToolButton>

#include "UiTestSupport.h"
#include "ui/Unit1.h"
#include "ui/docks/BreakpointsDock.h"
#include "ui/docks/InspectDocks.h"
#include "ui/docks/ProfileDock.h"
#include "ui/docks/SymbolsDock.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/simulator/SimulatorControls.h"

using namespace uitest;

class InspectScreenshots : public QObject {
    Q_OBJECT

  private slots:
    void docksAtABreakpoint() {
        QTemporaryDir dir;
        for (const char* name : {"include_main.s", "include_defs.s"})
            QVERIFY(QFile::copy(QString(EXAMPLES_DIR) + "/" + name, dir.filePath(name)));
        ui::TForm1 form;
        form.resize(1180, 820);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        DialogAnswers answers;
        answers.Then(TypeFileName(dir.filePath("include_main.s")));
        PressKey(&form, Qt::Key_O, Qt::ControlModifier);
        QTest::mouseClick(form.Controls().CompileButton1, Qt::LeftButton);
        QVERIFY(form.ListBox1->isVisible());
        for (QAction* dock : {form.Inspect().ShowBreakpoints1, form.Inspect().ShowProfile1,
                              form.Inspect().ShowSymbols1})
            dock->trigger();
        form.resizeDocks({form.findChild<QDockWidget*>("BreakpointsDock"),
                          form.findChild<QDockWidget*>("ProfileDock")},
                         {470, 710}, Qt::Horizontal);
        form.resizeDocks({form.findChild<QDockWidget*>("ProfileDock")}, {300}, Qt::Vertical);

        int add = -1;
        for (size_t i = 0; i < form.ListingLines().size(); ++i)
            if (form.ListingLines()[i].find("ADX I") != std::string::npos) add = int(i);
        QVERIFY(add > 0);
        workbench::Model& model = form.AppModel();
        QVERIFY(model.SetLineBreakpoint(add, *sim::Condition::Parse("R1 >= 30"), 2, true));
        QVERIFY(model.AddWatch(*sim::ParseWatch("P0 written")));
        QTest::mouseClick(form.Controls().RunButton1, Qt::LeftButton);
        QTRY_VERIFY(!form.RunActive());
        QCOMPARE(form.MachineState().Regs[1], uint16_t{40});
        QTest::qWait(50);
        SaveScreenshot(&form, "inspect-window.png");
        SaveScreenshot(form.findChild<QDockWidget*>("BreakpointsDock"), "breakpoints-dock.png");
        SaveScreenshot(form.findChild<QDockWidget*>("ProfileDock"), "profile-dock.png");
        SaveScreenshot(form.findChild<QDockWidget*>("SymbolsDock"), "symbols-dock.png");
        form.Memo().SetModified(false);
    }

    // The two dialogs as they open, the condition dialog with a text that does not read.
    void dialogs() {
        ui::ConditionDialog condition(nullptr, "LOOP+1 (listing line 5)", nullptr);
        condition.ConditionEdit()->setText("R3 = 5 AND");
        condition.show();
        QVERIFY(QTest::qWaitForWindowExposed(&condition));
        SaveScreenshot(&condition, "condition-dialog.png");
        ui::WatchDialog watch(nullptr);
        watch.show();
        QVERIFY(QTest::qWaitForWindowExposed(&watch));
        SaveScreenshot(&watch, "watch-dialog.png");
    }
};

BRIMSEL_UI_TEST_MAIN(InspectScreenshots)
#include "InspectScreenshots.moc"
