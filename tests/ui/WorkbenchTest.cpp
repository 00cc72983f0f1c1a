// The two windows together, as the program starts them.

#include <QAction>
#include <QLineEdit>

#include "UiTestSupport.h"
#include "ui/Workbench.h"

using namespace uitest;

class WorkbenchTest : public QObject {
    Q_OBJECT

  private slots:
    void connectionWindowStartsHiddenAndConnectShowsIt() {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("prog.s"), " ORG\r\n INX A\r\n");
        ui::Workbench w;
        w.form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form1));
        QVERIFY(!w.form3.isVisible());

        DialogAnswers answers;
        answers.Then(TypeFileName(dir.filePath("prog.s")));
        PressKey(&w.form1, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(answers.Pending(), 0);

        w.form1.Connect1->trigger();
        QVERIFY(w.form3.isVisible());
        auto* progName = w.form3.findChild<QLineEdit*>("ProgName1");
        QVERIFY(progName != nullptr);
        QCOMPARE(progName->text(), dir.filePath("prog.hex"));
    }
};

BRIMSEL_UI_TEST_MAIN(WorkbenchTest)
#include "WorkbenchTest.moc"
