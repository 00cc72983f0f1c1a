// The memory view over a small image: the texts of its cells, the disassembly from any
// address, its marks, and pictures of it in a light and a dark palette.

#include <QCheckBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>

#include "OnScreen.h"
#include "UiTestSupport.h"
#include "ui/simulator/MemoryView.h"

using ui::MemoryView;

class MemoryViewTest : public QObject {
    Q_OBJECT

    QDir out{SCREENSHOT_DIR};

    // ORG; LDX R1,4869H (its value bytes read "Hi"); RDX P3; MLT; DB 41H,42H ("AB"),
    // then erased memory up to a last LDX at 0FFFH whose value comes from 0 and 1.
    static ui::Memory SmallImage() {
        ui::Memory m;
        m.fill(0xFF);
        const uint8_t program[] = {0x10, 0x01, 0x48, 0x69, 0xD3, 0xF3, 0x41, 0x42};
        std::copy(std::begin(program), std::end(program), m.begin());
        m[0x20] = 0x7E;
        m[0xFFF] = 0x02;
        return m;
    }

    static QString Text(const QAbstractItemModel& model, int row, int column) {
        return model.index(row, column).data().toString();
    }
    static int Mark(const QAbstractItemModel& model, int row, int column) {
        return model.index(row, column).data(ui::MarkRole).toInt();
    }
    // The disassembly as "address bytes text" lines, first count rows.
    static QStringList Lines(const ui::DisassemblyModel& model, int count) {
        QStringList lines;
        for (int row = 0; row < count && row < model.rowCount(); ++row)
            lines << Text(model, row, 0) + " " + Text(model, row, 1) + " " +
                         Text(model, row, ui::DisassemblyModel::kTextColumn);
        return lines;
    }

  private slots:
    void initTestCase() { QVERIFY(out.mkpath(".")); }

    void rowsShowAddressBytesAndCharacters() {
        const ui::Memory memory = SmallImage();
        MemoryView view;
        view.SetMemory(&memory);
        const ui::MemoryModel& bytes = view.Bytes();
        QCOMPARE(bytes.rowCount(), 256);
        QCOMPARE(bytes.columnCount(), 18);
        QStringList row0;
        for (int c = 0; c < 18; ++c)
            row0 << Text(bytes, 0, c);
        QCOMPARE(row0.join(' '),
                 QString("000 10 01 48 69 D3 F3 41 42 FF FF FF FF FF FF FF FF ..Hi..AB........"));
        QCOMPARE(Text(bytes, 2, 0), QString("020"));
        QCOMPARE(Text(bytes, 2, 17), QString("~..............."));
        QCOMPARE(Text(bytes, 255, 0), QString("FF0"));
        // Erased bytes are dimmed, others not.
        QCOMPARE(Mark(bytes, 0, 9), int(ui::kMarkErased));
        QVERIFY(bytes.index(0, 9).data(Qt::ForegroundRole).isValid());
        QCOMPARE(Mark(bytes, 0, 1), int(ui::kMarkNone));
        QVERIFY(!bytes.index(0, 1).data(Qt::ForegroundRole).isValid());
    }

    void disassemblyStartsAnywhereEvenInsideAnLdx() {
        const ui::Memory memory = SmallImage();
        MemoryView view;
        view.FollowBox()->setChecked(false);
        view.SetMemory(&memory);
        QCOMPARE(Lines(view.Disassembly(), 5),
                 QStringList({"000 10 CLX R0", "001 01 48 69 LDX R1,4869H", "004 D3 RDX P3",
                              "005 F3 MLT", "006 41 ADX R1"}));
        // Typed into the start box, as a user does: from the LDX's first value byte on.
        view.show();
        view.StartBox()->selectAll();
        QTest::keyClicks(view.StartBox(), "2");
        QTest::keyClick(view.StartBox(), Qt::Key_Return);
        QCOMPARE(view.Disassembly().Start(), 2);
        QCOMPARE(Lines(view.Disassembly(), 3),
                 QStringList({"002 48 ADX R8", "003 69 SLX R9", "004 D3 RDX P3"}));
        // Once round the memory: the last row is the LDX at FFF, which takes its value
        // from 0 and 1, so no row begins at either.
        const ui::DisassemblyModel& d = view.Disassembly();
        const int last = d.rowCount() - 1;
        QCOMPARE(Lines(d, last + 1).last(), QString("FFF 02 10 01 LDX R2,1001H"));
        QCOMPARE(d.RowOf(0xFFF), last);
        QCOMPARE(d.RowOf(0x001), -1);
        QCOMPARE(d.RowOf(0x000), -1); // inside that LDX
    }

    void nextAndBreakpointMarksRedrawOnlyTheirRows() {
        const ui::Memory memory = SmallImage();
        MemoryView view;
        view.SetMemory(&memory);
        const ui::MemoryModel& bytes = view.Bytes();
        const ui::DisassemblyModel& d = view.Disassembly();
        QSignalSpy changed(&bytes, &QAbstractItemModel::dataChanged);

        view.SetNextAddress(0x001);
        // The LDX's three bytes are the next instruction; the disassembly marks its row.
        for (int c = 2; c <= 4; ++c)
            QCOMPARE(Mark(bytes, 0, c), int(ui::kMarkNext));
        QCOMPARE(Mark(bytes, 0, 5), int(ui::kMarkNone));
        const QVariant nextColour = bytes.index(0, 2).data(Qt::BackgroundRole);
        QVERIFY(nextColour.isValid());
        QCOMPARE(Mark(d, d.RowOf(1), 2), int(ui::kMarkNext));

        view.SetBreakpoints({false, false, false, false, true});
        QCOMPARE(Mark(bytes, 0, 5), int(ui::kMarkBreakpoint));
        QCOMPARE(Mark(d, d.RowOf(4), 0), int(ui::kMarkBreakpoint));
        const QVariant breakpointColour = bytes.index(0, 5).data(Qt::BackgroundRole);
        QVERIFY(breakpointColour.isValid() && breakpointColour != nextColour);

        // Next on the breakpoint: both marks; the next instruction's colour shows.
        view.SetNextAddress(0x004 + 4096);
        QCOMPARE(Mark(bytes, 0, 5), int(ui::kMarkNext | ui::kMarkBreakpoint));
        QCOMPARE(bytes.index(0, 5).data(Qt::BackgroundRole), nextColour);
        QCOMPARE(Mark(bytes, 0, 2), int(ui::kMarkNone));
        view.SetNextAddress(-1);
        QCOMPARE(Mark(bytes, 0, 5), int(ui::kMarkBreakpoint));
        QCOMPARE(bytes.index(0, 5).data(Qt::BackgroundRole), breakpointColour);

        // Every redraw asked for so far lies in row 0 of the bytes.
        QVERIFY(changed.count() > 0);
        for (const QList<QVariant>& signal : changed) {
            QCOMPARE(signal.at(0).toModelIndex().row(), 0);
            QCOMPARE(signal.at(1).toModelIndex().row(), 0);
        }
        // An LDX in the last byte marks its value bytes at the start of the memory.
        changed.clear();
        view.SetNextAddress(0xFFF);
        QCOMPARE(Mark(bytes, 255, 16), int(ui::kMarkNext));
        QCOMPARE(Mark(bytes, 0, 1), int(ui::kMarkNext));
        QCOMPARE(Mark(bytes, 0, 2), int(ui::kMarkNext));
        QCOMPARE(Mark(bytes, 0, 3), int(ui::kMarkNone));
        for (const QList<QVariant>& signal : changed)
            QVERIFY(signal.at(0).toModelIndex().row() == 0 ||
                    signal.at(0).toModelIndex().row() == 255);
    }

    // Only an 0xFF beyond the program is erased memory; one the program placed (here a
    // DB 0FFH at 7) shows as any other byte. A view never told the program's size dims
    // every 0xFF.
    void erasedMemoryIsWhatLiesBeyondTheProgram() {
        ui::Memory memory = SmallImage();
        memory[7] = 0xFF;
        MemoryView view;
        view.FollowBox()->setChecked(false);
        view.SetMemory(&memory);
        const ui::MemoryModel& bytes = view.Bytes();
        const ui::DisassemblyModel& d = view.Disassembly();
        const auto erased = [&](int address) {
            const QModelIndex cell = bytes.IndexOf(address);
            const bool dimmed = cell.data(Qt::ForegroundRole).isValid();
            const bool marked = (cell.data(ui::MarkRole).toInt() & ui::kMarkErased) != 0;
            const int row = d.RowOf(address);
            const bool listed = (d.index(row, 2).data(ui::MarkRole).toInt() & ui::kMarkErased) != 0;
            return dimmed && marked && listed ? 1 : !dimmed && !marked && !listed ? 0 : -1;
        };
        QCOMPARE(erased(7), 1);

        struct Case {
            int size;
            std::vector<std::pair<int, int>> expected; // address, 1 erased, 0 not
        };
        const Case cases[] = {
            {8, {{7, 0}, {8, 1}, {0x21, 1}}},
            {0x22, {{7, 0}, {8, 0}, {0x21, 0}, {0x22, 1}, {0xFFE, 1}}},
            {5000, {{0x22, 0}, {0xFFE, 0}}}, // beyond the memory: none
            {0, {{7, 1}, {8, 1}}},
        };
        QSignalSpy changed(&bytes, &QAbstractItemModel::dataChanged);
        int before = view.ProgramSize();
        for (const Case& c : cases) {
            changed.clear();
            view.SetProgramSize(c.size);
            for (const auto& [address, expected] : c.expected)
                QVERIFY2(erased(address) == expected,
                         qPrintable(QString("size %1, address %2").arg(c.size).arg(address)));
            // Only the bytes between the old end and the new one are drawn again.
            const int size = std::clamp(c.size, 0, 4096);
            QVERIFY(!changed.isEmpty());
            for (const QList<QVariant>& signal : changed) {
                const int first = signal.at(0).toModelIndex().data(ui::AddressRole).toInt();
                const int last = signal.at(1).toModelIndex().data(ui::AddressRole).toInt();
                QVERIFY(first >= std::min(before, size) && last < std::max(before, size));
            }
            before = size;
        }
    }

    // While a program runs the view is handed a new next address many times a second;
    // it redraws only the cells and rows whose marks changed, and after many such
    // updates, and a new end of the program, the screen shows what a fresh paint shows.
    void updatesRedrawWhatChanged() {
        const ui::Memory memory = SmallImage();
        MemoryView view;
        view.resize(980, 360);
        view.SetMemory(&memory);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy bytesChanged(&view.Bytes(), &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&view.Disassembly(), &QAbstractItemModel::modelReset);
        for (const int next : {1, 4, 5, 6, 0xFFF, 0, 1, 4, 5, 1}) {
            view.SetNextAddress(next);
            QApplication::processEvents();
        }
        // The byte cells of the instruction that was next and the one that is: an LDX
        // at the end of the memory has its value bytes at the start.
        for (const QList<QVariant>& signal : bytesChanged) {
            const QModelIndex first = signal.at(0).toModelIndex();
            const QModelIndex last = signal.at(1).toModelIndex();
            QVERIFY(first.row() == last.row() && last.column() - first.column() < 3);
        }
        QCOMPARE(resets.count(), 0);
        QCOMPARE(uitest::OnScreen(&view), uitest::PaintedAfresh(&view));
        view.SetProgramSize(0x21);
        view.SetBreakpoints({false, true});
        QApplication::processEvents();
        QCOMPARE(uitest::OnScreen(&view), uitest::PaintedAfresh(&view));
    }

    void followStartsTheDisassemblyWhereAJumpLands() {
        const ui::Memory memory = SmallImage();
        MemoryView view;
        view.SetMemory(&memory);
        QVERIFY(view.FollowBox()->isChecked());
        view.SetNextAddress(0x004);
        QCOMPARE(view.Disassembly().Start(), 0); // a row begins there already
        view.SetNextAddress(0x003);              // inside the LDX
        QCOMPARE(view.Disassembly().Start(), 3);
        QCOMPARE(view.StartBox()->text(), QString("003"));
        QCOMPARE(Text(view.Disassembly(), 0, ui::DisassemblyModel::kTextColumn), QString("SLX R9"));
        // Without Follow the disassembly stays where the user put it.
        view.FollowBox()->setChecked(false);
        view.SetNextAddress(0x002);
        QCOMPARE(view.Disassembly().Start(), 3);
        // A new image (Refresh after a Compile) keeps the start.
        view.Refresh();
        QCOMPARE(view.Disassembly().Start(), 3);
    }

    void picturesInLightAndDarkPalettes() {
        const ui::Memory memory = SmallImage();
        // Wide, bytes and disassembly side by side, in both palettes; narrow, as in a dock
        // at the window's side, one above the other.
        struct Picture {
            bool darkMode;
            QSize size;
            const char* name;
        };
        for (const Picture& picture : {Picture{false, {980, 360}, "memory-view.png"},
                                       Picture{true, {980, 360}, "memory-view-dark.png"},
                                       Picture{false, {620, 560}, "memory-view-narrow.png"}}) {
            const bool darkMode = picture.darkMode;
            MemoryView view;
            if (darkMode) view.setPalette(uitest::DarkPalette());
            view.resize(picture.size);
            view.SetMemory(&memory);
            view.SetBreakpoints({false, false, false, false, true, false, true});
            view.SetNextAddress(1);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            uitest::SaveScreenshot(&view, out, picture.name);
        }
    }
};

BRIMSEL_UI_TEST_MAIN(MemoryViewTest)
#include "MemoryViewTest.moc"
