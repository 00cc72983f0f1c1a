// The docks that look inside a program, driven from the main window as a user drives
// them: the Symbols dock with its jumps to the listing and the editor, and the program's
// names in the memory view and the window's messages.

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QStatusBar>
#include <QTableView>

#include "SimWindowDriver.h"
#include "UiTestSupport.h"
#include "ui/Unit1.h"
#include "ui/docks/InspectDocks.h"
#include "ui/docks/SymbolsDock.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/MemoryView.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/SimulatorControls.h"

using namespace uitest;

namespace {

// Listing lines: 0 ORG, 1-3 the LDXs, 4 LOOP, 5 the INCLUDE, 6 and 7 sub.s with INNER, 8
// BACK, 9 COUNT, 10 the halt. LOOP is at 00A, INNER at 00B, BACK at 00C.
const char* const MainSource = "        ORG              ; 0\r\n"
                               "        LDX I,3          ; 1\r\n"
                               "        LDX R7,LOOP-BACK ; 4\r\n"
                               "        LDX R1,LOOP      ; 7\r\n"
                               "LOOP:   DEX I            ; 00A\r\n"
                               "        INCLUDE sub.s\r\n"
                               "BACK:   BNX R7           ; 00C\r\n"
                               "COUNT   EQU 5\r\n"
                               "        DB 0F0H          ; 00D: halt\r\n";
const char* const SubSource = "; sub.s\r\nINNER:  INX R2\r\n";

} // namespace

class InspectDocksTest : public SimWindowDriver {
    Q_OBJECT

    void CompileMain() {
        WriteBytes(dir->filePath("sub.s"), SubSource);
        Compile(MainSource);
    }
    QDockWidget* ShowDock(QAction* item, const char* name) {
        if (!item->isChecked()) item->trigger();
        auto* dock = form->findChild<QDockWidget*>(name);
        return dock != nullptr && dock->isVisible() ? dock : nullptr;
    }
    // The row of the Symbols dock's view that shows name.
    int SymbolRow(QTableView* view, const QString& name) {
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, ui::SymbolsModel::kNameColumn).data() == name) return row;
        return -1;
    }
    void DoubleClickSymbol(QTableView* view, const QString& name) {
        const int row = SymbolRow(view, name);
        QVERIFY2(row >= 0, qPrintable(name + " is not listed"));
        const QModelIndex at = view->model()->index(row, ui::SymbolsModel::kNameColumn);
        view->scrollTo(at);
        const QPoint centre = view->visualRect(at).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    }
    QString Status() const { return form->statusBar()->currentMessage(); }
    QString Selected() const { return form->Memo1->textCursor().selectedText(); }

  private slots:
    void init() { OpenWindow(form, dir); }
    void cleanup() { CloseWindow(form, dir); }

    void symbolsDockListsEveryNameWithItsPlace() {
        CompileMain();
        QVERIFY(ShowDock(form->Inspect().ShowSymbols1, "SymbolsDock"));
        auto* view = form->findChild<QTableView*>("SymbolsView1");
        QVERIFY(view != nullptr);
        QVERIFY(!view->accessibleName().isEmpty());
        QStringList rows;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < ui::SymbolsModel::kColumns; ++c)
                cells << view->model()->index(row, c).data().toString();
            rows << cells.join('|');
        }
        // In the order of the source, INCLUDE files in place; no predefined name.
        QCOMPARE(rows, QStringList({"LOOP|00A|label|program.s|5", "INNER|00B|label|sub.s|2",
                                    "BACK|00C|label|program.s|7", "COUNT|5 (5H)|EQU|program.s|8"}));
        // A click on a header sorts by that column: by value, INNER before BACK.
        QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(view->horizontalHeader()->sectionViewportPosition(
                                     ui::SymbolsModel::kNameColumn) +
                                     5,
                                 5));
        QCOMPARE(view->model()->index(0, 0).data().toString(), QString("BACK"));
    }

    void doubleClickShowsTheDefinition() {
        CompileMain();
        QVERIFY(ShowDock(form->Inspect().ShowSymbols1, "SymbolsDock"));
        auto* view = form->findChild<QTableView*>("SymbolsView1");
        // Simulation mode: the listing line, an INCLUDE file's own line too.
        DoubleClickSymbol(view, "INNER");
        QCOMPARE(form->ListBox1ItemIndex(), 7);
        QVERIFY(Line(7).contains("INNER:"));
        DoubleClickSymbol(view, "COUNT");
        QCOMPARE(form->ListBox1ItemIndex(), 9);
        QCOMPARE(Status(), QString("COUNT is defined on listing line 10"));
        // Edit mode: the line in the editor; for INCLUDE's names, the INCLUDE line.
        Click(form->Controls().EditButton1);
        DoubleClickSymbol(view, "BACK");
        QCOMPARE(Selected(), QString("BACK:   BNX R7           ; 00C"));
        DoubleClickSymbol(view, "INNER");
        QCOMPARE(Selected(), QString("        INCLUDE sub.s"));
        QCOMPARE(Status(), QString("INNER is defined in sub.s, line 2"));
    }

    void aFailedCompileKeepsTheLastGoodNames() {
        CompileMain();
        QVERIFY(ShowDock(form->Inspect().ShowSymbols1, "SymbolsDock"));
        auto* view = form->findChild<QTableView*>("SymbolsView1");
        Click(form->Controls().EditButton1);
        form->Memo().SetText("BAD: JMP BAD\r\n");
        DialogAnswers answers;
        answers.Then(uitest::Click(QMessageBox::Ok));
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QTRY_COMPARE(answers.Pending(), 0);
        QCOMPARE(view->model()->rowCount(), 4);
    }

    void memoryViewWritesTheProgramsNames() {
        CompileMain();
        QVERIFY(ShowDock(form->Runs().ShowMemory1, "MemoryDock"));
        auto* memory = form->findChild<ui::MemoryView*>("MemoryView");
        const ui::DisassemblyModel& d = memory->Disassembly();
        const auto cell = [&d](int address, int column, int role = Qt::DisplayRole) {
            return d.index(d.RowOf(address), column).data(role).toString();
        };
        QCOMPARE(cell(0x00A, ui::DisassemblyModel::kLabelColumn), QString("LOOP"));
        QCOMPARE(cell(0x00B, ui::DisassemblyModel::kLabelColumn), QString("INNER"));
        QCOMPARE(cell(0x00D, ui::DisassemblyModel::kLabelColumn), QString());
        QCOMPARE(cell(0x007, ui::DisassemblyModel::kTextColumn), QString("LDX R1,000AH"));
        QCOMPARE(cell(0x004, ui::DisassemblyModel::kTextColumn), QString("LDX R7,0FFFEH"));
        QCOMPARE(cell(0x00D, ui::DisassemblyModel::kAddressColumn, Qt::ToolTipRole),
                 QString("BACK+1"));
    }
};

BRIMSEL_UI_TEST_MAIN(InspectDocksTest)
#include "InspectDocksTest.moc"
