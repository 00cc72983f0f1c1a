// The two windows together, as the program starts them.

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QXmlStreamReader>

#include "UiTestSupport.h"
#include "ui/Workbench.h"
#include "ui/editor/MemoAdapter.h"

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

        w.form1.Menus().Connect1->trigger();
        QVERIFY(w.form3.isVisible());
        auto* progName = w.form3.findChild<QLineEdit*>("ProgName1");
        QVERIFY(progName != nullptr);
        QCOMPARE(progName->text(), dir.filePath("prog.hex"));
    }

    // "brimsel FILE": the file is open when the window first shows; a file that cannot
    // be read is reported and the window starts as it does without one.
    void fileFromTheCommandLineIsOpenAtStart() {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("start.s"), " ORG\r\n INX A\r\n");
        {
            ui::Workbench w;
            w.Start({dir.filePath("start.s")});
            QVERIFY(w.form1.isVisible());
            QCOMPARE(w.form1.Memo().Text(), std::string(" ORG\r\n INX A\r\n"));
            QVERIFY(w.form1.windowTitle().contains("start.s"));
            QVERIFY(!w.form1.isWindowModified());
        }
        ui::Workbench w;
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Ok));
        w.Start({"/proc/self/mem"}); // there, but no read of it succeeds
        QCOMPARE(answers.Pending(), 0);
        QVERIFY(w.form1.isVisible());
        QCOMPARE(w.form1.Memo().Text(), std::string());
        QVERIFY(!w.form1.windowTitle().contains("mem"));
    }

    // The desktop entry passes the file it is opened on, and each file type it declares
    // is defined by the installed type file, .s and .asm sources included.
    void desktopEntryOpensTheSourceTypesItDeclares() {
        QSettings entry(UI_SOURCE_DIR "/brimsel.desktop", QSettings::IniFormat);
        entry.beginGroup("Desktop Entry");
        QVERIFY(entry.value("Exec").toString().endsWith(" %f"));
        const QStringList declared =
            entry.value("MimeType").toString().split(';', Qt::SkipEmptyParts);
        QVERIFY(!declared.isEmpty());

        QFile types(UI_SOURCE_DIR "/brimsel-mime.xml");
        QVERIFY(types.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&types);
        QMap<QString, QStringList> globs;
        QString type;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"mime-type") type = xml.attributes().value("type").toString();
            if (xml.name() == u"glob") globs[type] << xml.attributes().value("pattern").toString();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        for (const QString& t : declared)
            QVERIFY2(globs.contains(t), qPrintable(t));
        QVERIFY(globs.value("text/x-asm").contains("*.s"));
        QVERIFY(globs.value("text/x-asm").contains("*.asm"));
    }
};

BRIMSEL_UI_TEST_MAIN(WorkbenchTest)
#include "WorkbenchTest.moc"
