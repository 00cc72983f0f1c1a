// Pictures of the main window in simulation mode with every dock shown, for a person to
// look at: at the normal, the largest and the smallest text size, and in high contrast
// on white and on black. Run at several QT_SCALE_FACTOR values, each writes
// display-<factor>-<look>.png under the build folder (screenshots/); at 1.0 also the
// help's picture of high contrast, display-contrast.png.

#include <QDir>

#include "SimWindowDriver.h"
#include "ui/display/TextSize.h"
#include "ui/docks/TestCommands.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/simulator/RunPanel.h"

using namespace uitest;

class DisplayScreenshots : public SimWindowDriver {
    Q_OBJECT

  private slots:
    void mainWindowAtEveryTextSizeAndContrast() {
        const QDir out = ScreenshotFolder();
        const QString factor = qEnvironmentVariable("QT_SCALE_FACTOR", "1.0");
        OpenWindow(form, dir);
        Compile(LoopSource);
        DoubleClickLine(4);
        Run();
        Step();
        for (QAction* a :
             {form->Runs().ShowMemory1, form->Runs().ShowDevices1, form->Tests().ShowTests()})
            if (!a->isChecked()) a->trigger();
        form->resize(1400, 900);
        const struct {
            const char* look;
            int steps;
            bool high;
            bool dark;
        } looks[] = {
            {"normal", 0, false, false},
            {"largest", 12, false, false},
            {"smallest", -100, false, false},
            {"larger-contrast-white", 6, true, false},
            {"larger-contrast-black", 6, true, true},
        };
        for (const auto& l : looks) {
            QApplication::setPalette(l.dark ? DarkPalette() : QPalette());
            form->SetHighContrast(l.high);
            form->SetZoom(l.steps);
            QTest::qWait(50);
            const QImage picture = form->grab().toImage();
            QVERIFY(picture.save(out.filePath(QString("display-%1-%2.png").arg(factor, l.look))));
        }
        // The help's picture: high contrast on black at the normal size.
        if (factor == "1.0") {
            form->SetZoom(0);
            form->resize(1160, 680);
            QTest::qWait(50);
            QVERIFY(form->grab().toImage().save(out.filePath("display-contrast.png"), "PNG", 0));
        }
        form->SetHighContrast(false);
        form->SetZoom(0);
        QApplication::setPalette(QPalette());
        CloseWindow(form, dir);
    }
};

BRIMSEL_UI_TEST_MAIN(DisplayScreenshots)
#include "DisplayScreenshots.moc"
