// Watchpoints, conditional breakpoints with hit counts, and the execution profile, driven
// from the main window as a user drives them: the Breakpoints dock's buttons and dialogs,
// the listing's popup item, RUN, the Profile dock and its heat bar, and the settings a
// source file keeps when it is opened again.

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>

#include "SimWindowDriver.h"
#include "UiTestSupport.h"
#include "qtmodel/BreakpointTable.h"
#include "qtmodel/StopPointsText.h"
#include "ui/Unit1.h"
#include "ui/docks/BreakpointsDock.h"
#include "ui/docks/InspectDocks.h"
#include "ui/docks/ProfileDock.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/ListingPane.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"
#include "workbench/StopPoints.h"

using namespace uitest;
using qtmodel::BreakpointTable;

namespace {

// Fills in the watchpoint dialog and presses OK.
DialogAnswers::Answer AnswerWatch(const QString& place, int kind, const QString& value = {}) {
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<ui::WatchDialog*>(w);
        QVERIFY2(dialog != nullptr, qPrintable("not the watch dialog: " + w->objectName()));
        dialog->PlaceBox()->setCurrentText(place);
        dialog->KindBox()->setCurrentIndex(kind);
        dialog->ValueEdit()->setText(value);
        auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QVERIFY(ok->isEnabled());
        ok->click();
    };
}

// Types a condition and a hit count into the condition dialog; first a text that does
// not read, which must keep OK disabled and say why.
DialogAnswers::Answer AnswerCondition(const QString& condition, int hitCount) {
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<ui::ConditionDialog*>(w);
        QVERIFY2(dialog != nullptr, qPrintable("not the condition dialog: " + w->objectName()));
        auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::keyClicks(dialog->ConditionEdit(), "R5 <");
        QVERIFY(!ok->isEnabled());
        QVERIFY(!dialog->findChild<QLabel*>("StopPointError1")->text().isEmpty());
        dialog->ConditionEdit()->clear();
        QTest::keyClicks(dialog->ConditionEdit(), condition);
        dialog->HitCountBox()->setValue(hitCount);
        QVERIFY(ok->isEnabled());
        ok->click();
    };
}

} // namespace

class StopPointsTest : public SimWindowDriver {
    Q_OBJECT

    ui::BreakpointsDock* Breakpoints() {
        if (!form->Inspect().ShowBreakpoints1->isChecked())
            form->Inspect().ShowBreakpoints1->trigger();
        return form->findChild<ui::BreakpointsDock*>();
    }
    ui::ProfileDock* Profile() {
        if (!form->Inspect().ShowProfile1->isChecked()) form->Inspect().ShowProfile1->trigger();
        return form->findChild<ui::ProfileDock*>();
    }
    // A row of the Breakpoints dock as its cells read: "On|Where|Condition|Hit count|Passes".
    QString Row(int row) {
        const QAbstractItemModel* m = Breakpoints()->View()->model();
        QStringList cells{m->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "on"
                                                                                           : "off"};
        for (int c = 1; c < BreakpointTable::kColumns; ++c)
            cells << m->index(row, c).data().toString();
        return cells.join('|');
    }
    void AddWatch(const QString& place, int kind, const QString& value = {}) {
        DialogAnswers answers;
        answers.Then(AnswerWatch(place, kind, value));
        QTest::mouseClick(Breakpoints()->findChild<QPushButton*>("AddWatch1"), Qt::LeftButton);
        QCOMPARE(answers.Pending(), 0);
        QVERIFY(answers.Unexpected.isEmpty());
    }
    // The listing's popup on line, its item "Breakpoint Condition...", the dialog answered.
    void SetCondition(int line, const QString& condition, int hitCount) {
        ClickLine(line, Qt::RightButton);
        QVERIFY(form->Listing().Popup()->isVisible());
        DialogAnswers answers;
        answers.Then(AnswerCondition(condition, hitCount));
        form->Listing().Popup()->hide();
        form->Inspect().EditCondition1->trigger();
        QCOMPARE(answers.Pending(), 0);
        QVERIFY(answers.Unexpected.isEmpty());
    }
    QString Status() const { return form->statusBar()->currentMessage(); }
    int Mark(int line) const {
        return form->ListBox1->model()->index(line, 0).data(ui::kLineMarkRole).toInt();
    }

  private slots:
    void init() { OpenWindow(form, dir); }
    void cleanup() { CloseWindow(form, dir); }

    // Where a kept breakpoint goes in a new listing: its line while it holds the same
    // statement, else the nearest line that does (the earlier of two as near), else none.
    void keptBreakpointFindsItsStatement() {
        const auto listing = [](std::vector<const char*> statements) {
            std::vector<std::string> lines;
            std::vector<int32_t> map;
            for (const char* s : statements) {
                const bool code = s[0] != ';';
                const std::string prefix = code ? QString(" %1 81           ")
                                                      .arg(map.size(), 3, 16, QChar('0'))
                                                      .toStdString()
                                                : std::string(16, ' ');
                if (code) map.push_back(static_cast<int32_t>(lines.size()));
                lines.push_back(prefix + "        " + s);
            }
            map.push_back(static_cast<int32_t>(lines.size()));
            workbench::Program p;
            p.Load(lines, map);
            return p;
        };
        struct Case {
            std::vector<const char*> statements;
            int line;
            int found;
        };
        const Case cases[] = {
            {{"INX R1", "INX R2", "INX R3"}, 1, 1},             // in place
            {{";", "INX R1", "INX R2", "INX R3"}, 1, 2},        // a line added above
            {{"INX R2", "INX R3"}, 1, 0},                       // a line taken away above
            {{"INX R2", "INX R1", "INX R2"}, 1, 0},             // two as near: the earlier
            {{"INX R1", "INX R4", "INX R3"}, 1, -1},            // the statement is gone
            {{"INX R1", "; INX R2", "INX R3"}, 1, -1},          // now a comment, no code
            {{"INX R1 ; a new comment", "INX R2 ; too"}, 1, 1}, // comments do not count
        };
        for (const Case& c : cases) {
            workbench::KeptLine kept;
            kept.line = c.line;
            kept.statement = "INX R2";
            QCOMPARE(workbench::KeptLineIn(listing(c.statements), kept), c.found);
        }
    }

    // What the settings hold reads back; an entry that no longer reads is left out.
    void keptTextReadsBack() {
        workbench::KeptStopPoints points;
        points.lines.push_back({4, "INX R2", "R5 < 3", 3, false});
        points.watches.push_back(*sim::ParseWatch("P1 written"));
        points.watches.push_back(*sim::ParseWatch("R3=5"));
        points.watches.back().enabled = false;
        const workbench::KeptStopPoints back = qtmodel::ReadKeptText(qtmodel::KeptText(points));
        QVERIFY(back.lines == points.lines);
        QCOMPARE(back.watches.size(), size_t{2});
        QCOMPARE(back.watches[0].Text(), std::string("P1 written"));
        QCOMPARE(back.watches[1].Text(), std::string("R3 = 5"));
        QVERIFY(!back.watches[1].enabled);
        const workbench::KeptStopPoints bad = qtmodel::ReadKeptText(
            R"({"breakpoints":[{"line":1,"statement":"X","condition":"R3 <","hitCount":"1"}],)"
            R"("watches":[{"watch":"R0 changes"},{"watch":"P2"}]})");
        QVERIFY(bad.lines.empty());
        QCOMPARE(bad.watches.size(), size_t{1});
        QVERIFY(qtmodel::ReadKeptText("not JSON").watches.empty());
    }

    // The run ends just after the instruction that made R2 hold 2, and says which.
    void watchpointStopsTheRunAfterItsInstruction() {
        Compile(LoopSource);
        AddWatch("R2", int(sim::Watch::Kind::Becomes), "2");
        QCOMPARE(Row(0), QString("on|R2|= 2||0"));
        Run();
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("2"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("8")); // INX R2 at 008 has just run
        QCOMPARE(
            Status(),
            QString("Watchpoint reached after 7 instructions: watch R2=2 after LOOP+1 INX R2"));
        QCOMPARE(Row(0), QString("on|R2|= 2||1"));
        // Switched off, it lets the run go on to the halt.
        auto* view = Breakpoints()->View();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, 0)).center());
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(Row(0).section('|', 0, 0), QString("off"));
        Run();
        QVERIFY(Status().startsWith("Halted"));
    }

    void watchpointKindsOnAPort() {
        // INX A, WRX P3, BNX back: P3 is written on every pass and changes on each.
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, stop);
        Compile(EndlessSource);
        form->SetRegister(5, 1);
        form->SetRegister(7, 0xFFFE);
        form->SetPort(3, 1); // what the first WRX P3 writes: written, but no change
        AddWatch("P3", kind, value);
        Run();
        QCOMPARE(Status().section(": ", 1), stop);
    }
    void watchpointKindsOnAPort_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stop");
        QTest::newRow("written") << int(sim::Watch::Kind::Written) << ""
                                 << "watch P3=1 after LOOP+1 WRX P3";
        QTest::newRow("changes") << int(sim::Watch::Kind::Changed) << ""
                                 << "watch P3=2 after LOOP+1 WRX P3";
        QTest::newRow("becomes 4") << int(sim::Watch::Kind::Becomes) << "4"
                                   << "watch P3=4 after LOOP+1 WRX P3";
        // P3 holds 1 from the start: the first instruction (INX A) leaves it so.
        QTest::newRow("holds 1") << int(sim::Watch::Kind::Holds) << "1"
                                 << "watch P3=1 after LOOP INX R1";
    }

    // A condition with a hit count: the run stops on the third pass where it holds, and
    // the listing's marker shows the line carries a condition. The dock names the
    // listing's line (before, "line 5" read as the editor's, which shows another).
    void conditionalBreakpointStopsOnTheNthPass() {
        Compile(LoopSource);
        SetCondition(4, "r5 < 3", 3);
        QVERIFY(Line(4).startsWith('>')); // the plain marker, as the listing file holds it
        QCOMPARE(Mark(4), int(ui::kMarkConditional));
        QCOMPARE(Row(0), QString("on|LOOP+1 (listing line 5)|R5 < 3|stop on pass 3|0"));
        // Each column as wide as its text (before, the place and the hit count were cut).
        auto* view = Breakpoints()->View();
        for (int column = 1; column < view->model()->columnCount(); ++column)
            QVERIFY(view->fontMetrics().horizontalAdvance(
                        view->model()->index(0, column).data().toString()) <
                    view->columnWidth(column));
        Run();
        QCOMPARE(Cell(form->Grids().RegGrid1, 2), QString("3"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 0), QString("8"));
        QCOMPARE(Status(), QString("Breakpoint reached after 10 instructions: breakpoint if R5 < "
                                   "3, pass 3, after LOOP+1 INX R2"));
        QCOMPARE(Row(0), QString("on|LOOP+1 (listing line 5)|R5 < 3|stop on pass 3|3"));
        // A condition that never holds lets the run pass; its passes stay.
        SetCondition(4, "R5 > 3", 1);
        form->Runs().Reset1->trigger();
        Run();
        QVERIFY(Status().startsWith("Halted"));
        QCOMPARE(Row(0), QString("on|LOOP+1 (listing line 5)|R5 > 3|every pass|0"));
        // Disabled, its mark is an outline.
        form->AppModel().SetLineBreakpointEnabled(4, false);
        QCOMPARE(Mark(4), int(ui::kMarkConditional | ui::kMarkDisabled));
        // Remove takes the breakpoint away, marker and all.
        Breakpoints()->View()->selectRow(0);
        QTest::mouseClick(Breakpoints()->findChild<QPushButton*>("RemoveStopPoint1"),
                          Qt::LeftButton);
        QVERIFY(Line(4).startsWith(' '));
        QCOMPARE(Breakpoints()->View()->model()->rowCount(), 0);
    }

    // A plain breakpoint counts its passes too.
    void plainBreakpointCountsItsPasses() {
        Compile(LoopSource);
        DoubleClickLine(4);
        QCOMPARE(Row(0), QString("on|LOOP+1 (listing line 5)||every pass|0"));
        Run();
        Run();
        QCOMPARE(Row(0), QString("on|LOOP+1 (listing line 5)||every pass|2"));
        QCOMPARE(Mark(4), 0);
    }

    void profileCountsEveryLineAndOperation() {
        // Run first with the profile hidden (counted by replay when it is shown), then
        // once more with it shown (counted by the run): the same counts either way.
        for (const bool shownFirst : {false, true}) {
            if (shownFirst) Click(form->Controls().EditButton1);
            Compile(LoopSource);
            if (shownFirst) Profile();
            Run();
            ui::ProfileDock* dock = Profile();
            QStringList rows;
            for (const sim::ProfileRow& r : dock->Lines().Rows())
                rows << QString("%1:%2").arg(r.line + 1).arg(r.count);
            // ORG's restart instruction at 000 never runs: a run starts at 001.
            QCOMPARE(rows.join(' '), QString("1:0 2:1 3:1 4:3 5:3 6:3 7:1"));
            QCOMPARE(dock->Summary()->text(),
                     QString("12 instructions executed since the last Compile or Reset"));
            // Most run first, with the share of all twelve.
            const QAbstractItemModel* shown = dock->LinesView()->model();
            QCOMPARE(shown->index(0, ui::ProfileModel::kCountColumn).data().toString(),
                     QString("3"));
            QCOMPARE(shown->index(0, ui::ProfileModel::kShareColumn).data().toString(),
                     QString("25.0 %"));
            const QAbstractItemModel& ops = dock->Operations();
            QStringList byOperation;
            for (int op = 0; op < ops.rowCount(); ++op)
                if (const QString count = ops.index(op, 1).data().toString(); count != "0")
                    byOperation << ops.index(op, 0).data().toString() + " " + count;
            QCOMPARE(byOperation.join(", "), QString("LDX 2, INX 3, DEX 3, BNX 3, halt 1"));
            // The heat bar: the loop's lines hotter than those run once, none where none ran.
            const auto heat = [this](int line) {
                return form->ListBox1->model()->index(line, 0).data(ui::kHeatRole).toInt();
            };
            QCOMPARE(heat(3), 255);
            QVERIFY(heat(1) > 0 && heat(1) < heat(3));
            QCOMPARE(heat(0), 0);
            QCOMPARE(heat(7), 0);
            // A Reset starts the counts again; the hidden dock takes the heat bar along.
            form->Runs().Reset1->trigger();
            QCOMPARE(dock->Summary()->text(),
                     QString("0 instructions executed since the last Compile or Reset"));
            // Before: "1 instructions executed".
            Step();
            QCOMPARE(dock->Summary()->text(),
                     QString("1 instruction executed since the last Compile or Reset"));
            form->Runs().Reset1->trigger();
            form->Inspect().ShowProfile1->trigger();
            Run();
            QCOMPARE(heat(3), 0);
            form->Inspect().ShowProfile1->trigger();
            QCOMPARE(heat(3), 255);
        }
    }

    // What a source file keeps: its watchpoints and the breakpoints with settings, which
    // find their statements again after lines were added above them; plain markers go.
    void settingsSurviveAReopenOfTheSource() {
        Compile(LoopSource);
        AddWatch("P1", int(sim::Watch::Kind::Changed));
        SetCondition(4, "R2 = 2", 1);
        DoubleClickLine(5);
        const QString path = dir->filePath("program.s");
        Click(form->Controls().EditButton1);
        form->Menus().New1->trigger();
        QCOMPARE(Breakpoints()->View()->model()->rowCount(), 2); // the program stays loaded
        // The file opened again with a line more at the top.
        WriteBytes(path, QByteArray("; a new first line\r\n") + LoopSource);
        CompileFile(path);
        QStringList rows;
        for (int row = 0; row < Breakpoints()->View()->model()->rowCount(); ++row)
            rows << Row(row);
        QCOMPARE(rows, QStringList(
                           {"on|LOOP+1 (listing line 6)|R2 = 2|every pass|0", "on|P1|changes||0"}));
        QVERIFY(Line(5).startsWith('>'));
        QVERIFY(Line(6).startsWith(' '));
        // A window of the next session finds them as well.
        form->Memo().SetModified(false);
        form = std::make_unique<ui::TForm1>();
        form->show();
        CompileFile(path);
        QCOMPARE(Breakpoints()->View()->model()->rowCount(), 2);
        Run();
        QCOMPARE(Status(), QString("Breakpoint reached after 7 instructions: breakpoint if R2 = "
                                   "2 after LOOP+1 INX R2"));
    }
};

BRIMSEL_UI_TEST_MAIN(StopPointsTest)
#include "StopPointsTest.moc"
