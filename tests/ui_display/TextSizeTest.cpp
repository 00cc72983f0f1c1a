// View > Text Size: one size for every pane, dock and dialog, a point at a time from
// the menu or its keys; remembered; and at the largest and the smallest size no text
// is cut off in simulation mode with every dock shown.

#include <QAbstractButton>
#include <QDialog>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBrowser>

#include <cmath>
#include <functional>

#include "SimWindowDriver.h"
#include "link/Link.h"
#include "ui/Unit3.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/Language.h"
#include "ui/devices/DeviceViews.h"
#include "ui/display/TextSize.h"
#include "ui/docks/BreakpointsDock.h"
#include "ui/docks/TestCommands.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/StateGrids.h"

using namespace uitest;

namespace {

template <class W> W* Find(QObject* in, const char* name = nullptr) {
    W* w = name ? in->findChild<W*>(name) : in->findChild<W*>();
    if (w == nullptr) qWarning("missing: %s", name ? name : W::staticMetaObject.className());
    return w;
}

} // namespace

class TextSizeTest : public SimWindowDriver {
    Q_OBJECT

    void Reopen() {
        form->Memo().SetModified(false);
        QVERIFY(form->close());
        form = std::make_unique<ui::TForm1>();
        form->RestoreSettings();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // Simulation mode with the Memory, Devices and Tests docks shown.
    void ShowEverything() {
        Compile(LoopSource);
        for (QAction* a :
             {form->Runs().ShowMemory1, form->Runs().ShowDevices1, form->Tests().ShowTests()})
            if (!a->isChecked()) a->trigger();
        QCoreApplication::processEvents();
    }

  private slots:
    // BRIMSEL_TEST_LANGUAGE=de runs the same checks on the German windows, whose
    // captions are longer.
    void initTestCase() {
        if (const QString code = qEnvironmentVariable("BRIMSEL_TEST_LANGUAGE"); !code.isEmpty())
            ui::InstallTranslators(*qApp, code);
    }
    void init() { OpenWindow(form, dir); }
    void cleanup() {
        form->SetZoom(0);
        CloseWindow(form, dir);
    }

    void textSizeItemsTakeTheZoomItemsPlaceAndKeys() {
        QCOMPARE(form->Menus().TextSize1->menuAction()->text(), QString("Text Size"));
        QVERIFY(form->Menus().View1->actions().contains(form->Menus().TextSize1->menuAction()));
        const struct {
            QAction* item;
            const char* caption;
            QList<QKeySequence> keys;
        } items[] = {
            {form->Menus().ZoomIn1, "Larger", {QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")}},
            {form->Menus().ZoomOut1, "Smaller", {QKeySequence("Ctrl+-")}},
            {form->Menus().ZoomReset1, "Normal", {QKeySequence("Ctrl+0")}},
        };
        for (const auto& i : items) {
            QCOMPARE(i.item->text(), QString(i.caption));
            QCOMPARE(i.item->shortcuts(), i.keys);
            QVERIFY(form->Menus().TextSize1->actions().contains(i.item));
            QVERIFY(!form->Menus().View1->actions().contains(i.item));
        }
    }

    // Before, the editor and the listing grew alone: the grids, the memory view, the
    // devices, the docks, the status bar, the help and the dialogs kept their size.
    void everyPaneFollowsTheTextSize() {
        ShowEverything();
        form->Menus().AssemblerHelpF11->trigger();
        form->Menus().Find1->trigger();
        auto* help = Find<ui::HelpWindow>(form.get());
        auto* find = Find<QDialog>(form.get());
        QVERIFY(help && find);
        auto* bytes = Find<QTableView>(form.get(), "MemoryBytes");
        auto* tests = Find<QTableView>(form.get(), "TestsView");
        auto* leds = Find<ui::LedRow>(form.get());
        auto* digits = Find<ui::SegmentDigits>(form.get());
        auto* number = Find<ui::NumberDisplay>(form.get());
        auto* key = Find<QPushButton>(form.get(), "Key5");
        auto* button = Find<QPushButton>(form.get(), "Button0");
        auto* toggle = Find<QAbstractButton>(form.get(), "Switch15");
        auto* caret = Find<QLabel>(form->statusBar(), "CaretLabel");
        QVERIFY(bytes && tests && leds && digits && number && key && button && toggle && caret);
        const std::pair<const char*, std::function<int()>> probes[] = {
            {"editor", [&] { return QFontMetrics(form->Memo1->font()).height(); }},
            {"listing", [&] { return form->ListBox1->sizeHintForRow(0); }},
            {"register grid", [&] { return form->Grids().RegGrid1->height(); }},
            {"port grid", [&] { return form->Grids().PortGrid1->width(); }},
            {"memory bytes", [&] { return bytes->columnWidth(1); }},
            {"memory rows", [&] { return bytes->verticalHeader()->defaultSectionSize(); }},
            {"tests dock", [&] { return tests->fontMetrics().height(); }},
            // Docks once kept the title's letters as they were made, in a taller bar.
            {"dock title",
             [&] { return TitleTextHeight(Find<QDockWidget>(form.get(), "MemoryDock")); }},
            {"LEDs", [&] { return leds->sizeHint().width(); }},
            {"digits", [&] { return digits->sizeHint().height(); }},
            {"number display", [&] { return number->width(); }},
            {"keypad key", [&] { return key->sizeHint().width(); }},
            {"push button", [&] { return button->sizeHint().width(); }},
            {"switch", [&] { return toggle->sizeHint().width(); }},
            {"status bar", [&] { return caret->fontMetrics().height(); }},
            {"help", [&] { return help->Browser()->fontMetrics().height(); }},
            {"dialog", [&] { return find->fontMetrics().height(); }},
        };
        std::vector<int> normal;
        for (const auto& [name, size] : probes)
            normal.push_back(size());
        for (int i = 0; i < 4; ++i)
            form->Menus().ZoomIn1->trigger();
        QCOMPARE(form->Zoom(), 4);
        QCoreApplication::processEvents(); // the layouts, as the event loop does them
        for (size_t i = 0; i < std::size(probes); ++i)
            QVERIFY2(probes[i].second() > normal[i], probes[i].first);
        form->Menus().ZoomReset1->trigger(); // the Find dialog has the keys now
        QCOMPARE(form->Zoom(), 0);
        QCoreApplication::processEvents();
        for (size_t i = 0; i < std::size(probes); ++i)
            QVERIFY2(probes[i].second() == normal[i], qPrintable(QString("%1: %2, was %3")
                                                                     .arg(probes[i].first)
                                                                     .arg(probes[i].second())
                                                                     .arg(normal[i])));
        // A dialog opened later takes the size of the moment, without code of its own.
        form->Menus().ZoomIn1->trigger();
        QDialog later(form.get());
        QCOMPARE(later.font().pointSizeF(), ui::NormalFont().pointSizeF() + 1);
    }

    void textSizeIsRememberedAndKeptInItsRange() {
        const qreal normal = ui::NormalFont().pointSizeF();
        form->Menus().ZoomIn1->trigger();
        form->Menus().ZoomIn1->trigger();
        Reopen();
        QCOMPARE(form->Zoom(), 2);
        QCOMPARE(QApplication::font().pointSizeF(), normal + 2);
        for (int i = 0; i < 40; ++i)
            form->Menus().ZoomIn1->trigger();
        QCOMPARE(form->Zoom(), 12);
        for (int i = 0; i < 60; ++i)
            form->Menus().ZoomOut1->trigger();
        // Down to a size still readable; one Larger is then a point larger at once.
        QCOMPARE(QApplication::font().pointSizeF(), qMin(6.0, normal));
        form->Menus().ZoomIn1->trigger();
        QCOMPARE(QApplication::font().pointSizeF(), qMin(6.0, normal) + 1);
    }

    // Keys, switches and labels once had sizes in pixels that cut their text off at a
    // larger size; memory bytes were cut to an ellipsis at a smaller one.
    void noTextIsCutOffAtTheLargestOrSmallestSize() {
        ShowEverything();
        ui::TForm3 connection([] { return QString(); });
        connection.ShowConnection();
        // The board simulator's port opened, and the Actions group shown: Hide stands in
        // the group's frame above its first row (before, it sat on the frame's top line,
        // and "Ausblenden" was cut off).
        auto* ports = connection.findChild<QComboBox*>("ComList1");
        ports->setCurrentIndex(ports->findData(QString(hwlink::kBoardSimulatorName)));
        connection.findChild<QPushButton*>("Button1")->click();
        connection.ActionsButton1Click();
        auto* hide = connection.findChild<QPushButton*>("ActionsButton1");
        auto* actions = connection.findChild<QGroupBox*>("GroupBox1");
        QVERIFY(hide->isVisible() && actions->isVisible());
        // The main window with every dock at the largest size is wider than the default
        // test screen of 800 pixels, which squeezes it: it is checked on a screen of 1400
        // x 1000 (ui_text_size_tests_screen_*), the Connection window on any.
        const QRect screen = form->screen()->availableGeometry();
        const bool roomy = screen.width() >= 1400 && screen.height() >= 1000;
        for (const int steps : {12, ui::ClampTextSteps(-100)}) {
            form->SetZoom(steps);
            QCoreApplication::processEvents();
            // The window grows to its new least size once its layout has been redone.
            QTRY_VERIFY(form->size().expandedTo(form->minimumSizeHint()) == form->size());
            if (roomy) CheckNothingCutOff(form.get());
            CheckNothingCutOff(&connection);
            QVERIFY(hide->y() >= actions->y() + actions->contentsRect().top());
            for (QWidget* row :
                 actions->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (row->isVisible()) QVERIFY(actions->y() + row->y() >= hide->geometry().bottom());
            for (QTableView* grid : {form->Grids().RegGrid1, form->Grids().PortGrid1})
                QVERIFY(16 * grid->rowHeight(0) <= grid->viewport()->height());
            // The breakpoint dialogs, with their placeholders, as they open at this size.
            ui::ConditionDialog condition(form.get(), "LOOP", nullptr);
            ui::WatchDialog watch(form.get());
            for (QDialog* dialog :
                 {static_cast<QDialog*>(&condition), static_cast<QDialog*>(&watch)}) {
                dialog->show();
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                CheckNothingCutOff(dialog);
                dialog->hide();
            }
        }
    }

    // The window fits its screen at every text size, the Memory and Devices docks shown:
    // before, at the largest size its least size was 1458 x 1158 on a screen of 1400 x
    // 1000, the grids, buttons and status bar beyond it. (Run on such a screen by
    // ui_text_size_tests_screen_*.)
    void windowFitsTheScreenAtEveryTextSize() {
        Compile(LoopSource);
        for (QAction* a : {form->Runs().ShowMemory1, form->Runs().ShowDevices1})
            if (!a->isChecked()) a->trigger();
        const QRect screen = form->screen()->availableGeometry();
        if (screen.width() < 1400 || screen.height() < 1000)
            QSKIP("a screen of 1400 x 1000 or more");
        for (int steps = ui::ClampTextSteps(-100); steps <= ui::ClampTextSteps(100); ++steps) {
            form->SetZoom(steps);
            QCoreApplication::processEvents();
            const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
            QVERIFY2(least.width() <= screen.width() && least.height() <= screen.height(),
                     qPrintable(QString("%1 points: %2 x %3 on %4 x %5")
                                    .arg(steps)
                                    .arg(least.width())
                                    .arg(least.height())
                                    .arg(screen.width())
                                    .arg(screen.height())));
            QTRY_VERIFY(form->size().expandedTo(least) == form->size());
            const QSize size = form->frameGeometry().size();
            QVERIFY2(size.width() <= screen.width() && size.height() <= screen.height(),
                     qPrintable(QString("%1 points: the window %2 x %3")
                                    .arg(steps)
                                    .arg(size.width())
                                    .arg(size.height())));
        }
    }

  private:
    // How many rows of the dock's title bar, left of its buttons, hold dark pixels: the
    // height of the title's letters as painted.
    static int TitleTextHeight(QDockWidget* dock) {
        const QImage bar =
            dock->grab(QRect(0, 0, dock->width() / 2, dock->widget()->y())).toImage();
        int rows = 0;
        for (int y = 0; y < bar.height(); ++y)
            for (int x = 0; x < bar.width(); ++x)
                if (bar.pixelColor(x, y).lightness() < 100) {
                    ++rows;
                    break;
                }
        return rows;
    }

    // Every shown button and label has room for its text; every cell of a table (the
    // grids, the memory view, the Tests dock) holds its text inside the cell's margins.
    static void CheckNothingCutOff(QWidget* window) {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            const QString text = QString(b->text()).remove('&');
            if (!b->isVisible() || text.isEmpty()) continue;
            const QFontMetrics fm = b->fontMetrics();
            QVERIFY2(fm.horizontalAdvance(text) <= b->width() && fm.height() <= b->height(),
                     qPrintable(b->objectName() + " " + text));
        }
        for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
            // An empty field shows its placeholder, which must fit as its text must.
            const QString shown = e->text().isEmpty() ? e->placeholderText() : e->text();
            if (!e->isVisible() || shown.isEmpty()) continue;
            QStyleOptionFrame frame;
            frame.initFrom(e);
            frame.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, e);
            // The contents less the edit's own margin of two pixels at either side.
            const int room =
                e->style()->subElementRect(QStyle::SE_LineEditContents, &frame, e).width() - 4;
            QVERIFY2(e->fontMetrics().horizontalAdvance(shown) <= room,
                     qPrintable(e->objectName() + " " + shown));
        }
        for (QLabel* l : window->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().isEmpty() || l->wordWrap()) continue;
            // A label with a buddy draws its "&" as the underline of the letter after it.
            const QString drawn = l->buddy() != nullptr
                                      ? QString(l->text()).remove(QRegularExpression("&(?!&)"))
                                      : l->text();
            QVERIFY2(l->fontMetrics().horizontalAdvance(drawn) <= l->width() &&
                         l->fontMetrics().height() <= l->height(),
                     qPrintable(l->objectName() + " " + l->text()));
        }
        for (QTableView* table : window->findChildren<QTableView*>()) {
            if (!table->isVisible()) continue;
            // The text's margins at both sides, and the grid's line, which the cell's
            // width includes.
            const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) +
                               (table->showGrid() ? 1 : 0);
            for (int row = 0; row < std::min(16, table->model()->rowCount()); ++row)
                for (int column = 0; column < table->model()->columnCount(); ++column) {
                    const QModelIndex at = table->model()->index(row, column);
                    QFont font = table->font();
                    if (const QVariant f = at.data(Qt::FontRole); f.isValid())
                        font = f.value<QFont>().resolve(font);
                    // The exact advance, as the cell's text is laid out: a whole-pixel
                    // one can be a pixel short, and the cell shows "R4 ..." instead.
                    const QFontMetricsF fm(font);
                    const QString text = at.data().toString();
                    QVERIFY2(std::ceil(fm.horizontalAdvance(text)) + margin <=
                                 table->columnWidth(column),
                             qPrintable(table->objectName() + " " + text));
                    QVERIFY(fm.height() <= table->rowHeight(row));
                }
        }
    }
};

BRIMSEL_UI_TEST_MAIN(TextSizeTest)
#include "TextSizeTest.moc"
