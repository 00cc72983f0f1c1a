// View > High Contrast: every text and mark the views paint stands at least 7:1 from
// what it is painted on, measured on the colours the views themselves hand to the
// painter (models' roles, the highlighter's formats, the listing's pixels); the item is
// remembered; and without it the light and the dark look are what they were.

#include <QMenu>
#include <QTextDocument>

#include <map>

#include "SimWindowDriver.h"
#include "ui/devices/DevicePanel.h"
#include "ui/devices/DeviceViews.h"
#include "ui/display/Palette.h"
#include "ui/docks/TestCommands.h"
#include "ui/docks/TestsDock.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/editor/SyntaxHighlighter.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/StateGrids.h"

using namespace uitest;
using ui::Colour;
using ui::ContrastRatio;
using ui::Role;

namespace {

QColor ColourOf(const QVariant& v) {
    return v.canConvert<QBrush>() ? v.value<QBrush>().color() : v.value<QColor>();
}

} // namespace

class ContrastTest : public SimWindowDriver {
    Q_OBJECT

    // The lowest ratio seen for each mark, for the summary at the end.
    std::map<QString, double> lowest_;

    void Expect(const QString& mark, const QColor& fg, const QColor& bg) {
        const double ratio = ContrastRatio(fg, bg);
        auto [at, added] = lowest_.try_emplace(mark, ratio);
        if (!added) at->second = std::min(at->second, ratio);
        QVERIFY2(ratio >= 7.0, qPrintable(QString("%1: %2 on %3 is %4:1")
                                              .arg(mark, fg.name(), bg.name())
                                              .arg(ratio, 0, 'f', 2)));
    }

    // Every text and mark of the window as it is now painted, against its background.
    void CheckEveryMark() {
        ShowDocks();
        const QPalette p = form->palette();
        const QColor base = p.color(QPalette::Base), text = p.color(QPalette::Text);
        const QColor window = p.color(QPalette::Window);
        Expect("text", text, base);
        Expect("window text", p.color(QPalette::WindowText), window);
        Expect("button text", p.color(QPalette::ButtonText), p.color(QPalette::Button));
        const QPalette memo = form->Memo1->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            Expect("selection", memo.color(group, QPalette::HighlightedText),
                   memo.color(group, QPalette::Highlight));

        // The editor: the highlighter's formats on the base and on the caret's line.
        auto* highlighter = form->Memo1->document()->findChild<ui::SyntaxHighlighter*>();
        QVERIFY(highlighter != nullptr);
        const QList<QTextEdit::ExtraSelection> caret = form->Memo1->extraSelections();
        QVERIFY(!caret.isEmpty());
        for (const auto kind :
             {ui::TokenKind::Label, ui::TokenKind::Mnemonic, ui::TokenKind::Directive,
              ui::TokenKind::Register, ui::TokenKind::Number, ui::TokenKind::String,
              ui::TokenKind::Name, ui::TokenKind::Comment}) {
            const QColor fg = highlighter->Format(kind).foreground().color();
            Expect("highlighting", fg, base);
            Expect("highlighting on the caret line", fg, caret.first().format.background().color());
        }
        // The gutter's line numbers and the marks of a Compile.
        const QColor gutter = Colour(p, Role::Gutter);
        for (const auto role : {Role::LineNumber, Role::CompileError, Role::CompileWarning})
            Expect("editor gutter", Colour(p, role), gutter);

        // The listing as painted: the breakpoint's dot and tint, the next line's arrow.
        const QImage listing = form->ListBox1->viewport()->grab().toImage();
        const qreal dpr = listing.devicePixelRatio();
        const auto pixel = [&](QPoint at) { return listing.pixelColor(at * dpr); };
        const QRect marked = form->ListBox1->visualRect(form->ListBox1->model()->index(4, 0));
        const int g = marked.height();
        QCOMPARE(pixel(QPoint(g / 2, marked.center().y())).rgb(),
                 Colour(p, Role::BreakpointMark).rgb());
        // Just past the gutter, before the text begins.
        QCOMPARE(pixel(QPoint(g + 1, marked.top() + 1)).rgb(),
                 Colour(p, Role::BreakpointLine).rgb());
        Expect("breakpoint dot", Colour(p, Role::BreakpointMark), base);
        Expect("breakpoint tint", text, Colour(p, Role::BreakpointLine));
        const int next = static_cast<ui::ListingModel*>(form->ListBox1->model())->NextLine();
        const QRect arrow = form->ListBox1->visualRect(form->ListBox1->model()->index(next, 0));
        QCOMPARE(pixel(QPoint(g / 2, arrow.center().y())).rgb(), Colour(p, Role::NextArrow).rgb());
        Expect("next-line arrow", Colour(p, Role::NextArrow), base);
        // The marks of a breakpoint with a condition and of the profile's heat bar, from
        // the functions the listing paints them with.
        Expect("condition mark", ui::ConditionMarkColour(p), base);
        for (const int level : {1, 128, 255})
            Expect("heat bar", ui::HeatColour(p, level), base);

        // The grids: the values the step changed and the label column.
        const QAbstractItemModel* regs = form->Grids().RegGrid1->model();
        int changed = 0;
        for (int row = 0; row < 16; ++row)
            if (const QVariant bg = regs->index(row, 1).data(Qt::BackgroundRole); bg.isValid()) {
                ++changed;
                Expect("changed value", text, ColourOf(bg));
            }
        QVERIFY(changed > 0);
        Expect("grid label", ColourOf(regs->index(0, 0).data(Qt::ForegroundRole)),
               ColourOf(regs->index(0, 0).data(Qt::BackgroundRole)));

        // The memory view: every marked byte of the first rows.
        const QAbstractItemModel* bytes = form->findChild<QTableView*>("MemoryBytes")->model();
        int backgrounds = 0, erased = 0;
        for (int row = 0; row < 2; ++row)
            for (int column = 1; column <= 16; ++column) {
                const QModelIndex at = bytes->index(row, column);
                if (const QVariant bg = at.data(Qt::BackgroundRole); bg.isValid()) {
                    ++backgrounds;
                    Expect("memory marks", text, ColourOf(bg));
                }
                if (const QVariant fg = at.data(Qt::ForegroundRole); fg.isValid()) {
                    ++erased;
                    Expect("erased bytes", ColourOf(fg), base);
                }
            }
        QVERIFY(backgrounds >= 2 && erased > 0);

        // The Tests dock's verdicts.
        // Two cases run on the program: one expects nothing, one a value R9 never holds.
        ui::TestCasesModel& cases = form->findChild<ui::TestsDock*>()->Cases();
        classroom::TestCase good, bad;
        good.name = "good";
        bad.name = "bad";
        bad.expect.push_back({*classroom::CellNamed("R9"), 12345});
        form->AppModel().SetTestCases({good, bad});
        QVERIFY(form->AppModel().StartTests(form->MachineState()));
        QTRY_VERIFY(!form->AppModel().TestsRunning());
        QCOMPARE(cases.Result(0)->verdict, classroom::Verdict::Pass);
        QCOMPARE(cases.Result(1)->verdict, classroom::Verdict::Fail);
        for (int row = 0; row < 2; ++row)
            Expect("test verdicts", ColourOf(cases.index(row, 1).data(Qt::ForegroundRole)), base);

        // The devices, with the colours they paint.
        const auto* panel = form->findChild<ui::DevicePanel*>();
        const ui::DeviceColours d = ui::ColoursOf(panel->palette());
        const QColor panelWindow = panel->palette().color(QPalette::Window);
        Expect("LED on", d.ledOn, panelWindow);
        Expect("LED off", d.ledOff, panelWindow);
        Expect("segment on", d.segmentOn, d.face);
        Expect("segment off", d.segmentOff, d.face);
        Expect("switch on", d.switchOn, panelWindow);
        Expect("switch caption", d.switchOnText, d.switchOn);
        QVERIFY(d.outlineOff);
    }

    void ShowDocks() {
        for (QAction* a :
             {form->Runs().ShowMemory1, form->Runs().ShowDevices1, form->Tests().ShowTests()})
            if (!a->isChecked()) a->trigger();
        QCoreApplication::processEvents();
    }

    // A breakpoint on INX R2 (line 4), a run to it and a step: R2 changed, the arrow
    // on the next line.
    void StopWithMarks() {
        Compile(LoopSource);
        DoubleClickLine(4);
        Run();
        Step();
        QTest::qWait(20);
    }

  private slots:
    void init() { OpenWindow(form, dir); }
    void cleanup() {
        form->SetHighContrast(false);
        QApplication::setPalette(QPalette());
        CloseWindow(form, dir);
    }
    void cleanupTestCase() {
        for (const auto& [mark, ratio] : lowest_)
            qInfo("%-32s %5.2f:1", qPrintable(mark), ratio);
    }

    void everyMarkHasSevenToOneInHighContrast() {
        QFETCH(bool, dark);
        if (dark) QApplication::setPalette(DarkPalette());
        QCOMPARE(form->Menus().HighContrast1->text(), QString("High Contrast"));
        QVERIFY(form->Menus().HighContrast1->isCheckable());
        form->Menus().HighContrast1->trigger();
        QVERIFY(form->Menus().HighContrast1->isChecked());
        QVERIFY(ui::IsHighContrast(form->palette()));
        QCOMPARE(ui::IsDark(form->palette()), dark);
        StopWithMarks();
        CheckEveryMark();
    }
    void everyMarkHasSevenToOneInHighContrast_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("on white") << false;
        QTest::newRow("on black") << true;
    }

    void highContrastIsRememberedAndGivesBackTheDesktopsPalette() {
        const QColor window = QApplication::palette().color(QPalette::Window);
        form->Menus().HighContrast1->trigger();
        form->Memo().SetModified(false);
        QVERIFY(form->close());
        QApplication::setPalette(QPalette());
        form = std::make_unique<ui::TForm1>();
        form->RestoreSettings();
        QVERIFY(form->Menus().HighContrast1->isChecked());
        QVERIFY(ui::IsHighContrast(QApplication::palette()));
        form->Menus().HighContrast1->trigger();
        QVERIFY(!form->Menus().HighContrast1->isChecked());
        QCOMPARE(QApplication::palette().color(QPalette::Window), window);
        QVERIFY(!ui::IsHighContrast(form->Memo1->palette()));
    }

    // What counts as a high-contrast palette: ours, and a desktop's own black or white
    // one; the light and dark desktop themes do not.
    void highContrastPalettesAreKnownByTheirColours() {
        QPalette platform = ui::HighContrastPalette(true);
        platform.setColor(QPalette::Text, QColor(255, 255, 0)); // yellow on black
        const struct {
            const char* name;
            QPalette palette;
            bool high;
        } cases[] = {
            {"light desktop", QApplication::style()->standardPalette(), false},
            {"dark desktop", DarkPalette(), false},
            {"white", ui::HighContrastPalette(false), true},
            {"black", ui::HighContrastPalette(true), true},
            {"desktop's own", platform, true},
        };
        for (const auto& c : cases)
            QVERIFY2(ui::IsHighContrast(c.palette) == c.high, c.name);
    }

    // The light and the dark look stay as they were before high contrast came.
    void lightAndDarkLooksAreUnchanged() {
        QPalette light;
        light.setColor(QPalette::Base, Qt::white);
        light.setColor(QPalette::Text, Qt::black);
        light.setColor(QPalette::Window, QColor(239, 239, 239));
        const QPalette dark = DarkPalette();
        const struct {
            const QPalette& palette;
            Role role;
            QColor expected;
        } cases[] = {
            {light, Role::BreakpointLine, QColor(248, 201, 201)},
            {light, Role::Changed, QColor(250, 229, 178)},
            {light, Role::Erased, QColor(153, 153, 153)},
            {light, Role::Gutter, QColor(243, 243, 243)},
            {light, Role::Comment, QColor(114, 114, 114)},
            {light, Role::Mnemonic, QColor(20, 60, 200)},
            {light, Role::BreakpointMark, QColor(210, 40, 40)},
            {light, Role::DeviceFace, QColor(41, 36, 36)},
            {light, Role::SegmentOff, QColor(70, 37, 35)},
            {light, Role::SwitchOn, QColor(109, 176, 120)},
            {light, Role::Pass, QColor(20, 130, 40)},
            {dark, Role::BreakpointLine, QColor(100, 33, 33)},
            {dark, Role::NextLine, QColor(35, 100, 45)},
            {dark, Role::Mnemonic, QColor(125, 147, 224)},
            {dark, Role::NextArrow, QColor(102, 193, 128)},
            {dark, Role::CaretLine, QColor(31, 40, 49)},
            {dark, Role::Erased, QColor(106, 106, 106)},
            {dark, Role::LedOn, QColor(235, 40, 30)},
        };
        for (const auto& c : cases)
            QCOMPARE(Colour(c.palette, c.role).rgb(), c.expected.rgb());
        QVERIFY(!ui::ColoursOf(light).outlineOff && !ui::ColoursOf(dark).outlineOff);
    }
};

BRIMSEL_UI_TEST_MAIN(ContrastTest)
#include "ContrastTest.moc"
