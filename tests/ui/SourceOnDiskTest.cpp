// The open source and the file on disk: another program's change read again or asked
// about before Save writes over it, a deleted file written again, the line ends a file
// came with named once, Save As leaving the text saved, and the settings kept only where
// the user's configuration folder is known.

#include <QDockWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>

#include <memory>

#include "UiTestSupport.h"
#include "ui/Unit1.h"
#include "ui/Workbench.h"
#include "ui/app/Settings.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"

using namespace uitest;
using ui::TForm1;

namespace {

// Writes the file as another program does: in place, or as an editor that writes a new
// file and renames it onto the name.
void WriteAsAnotherProgram(const QString& path, const QByteArray& bytes, bool byRename) {
    if (!byRename) {
        WriteBytes(path, bytes);
        return;
    }
    QSaveFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    QVERIFY(f.commit());
}

// Clicks the button of a message box that carries the caption.
DialogAnswers::Answer ClickCaption(const QString& caption) {
    return [caption](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY2(box != nullptr, qPrintable("not a message box: " + w->objectName()));
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption) {
                b->click();
                return;
            }
        QFAIL(qPrintable("no button " + caption));
    };
}

} // namespace

class SourceOnDiskTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;

    QString Path(const QString& name) const { return dir->filePath(name); }
    QByteArray Text() const { return QByteArray::fromStdString(form->Memo().Text()); }
    QString Status() const { return form->statusBar()->currentMessage(); }
    // Types at the start of the text, each line ended by Enter.
    void Type(const QString& text) {
        form->Memo1->setFocus();
        QTest::keyClick(form->Memo1, Qt::Key_Home, Qt::ControlModifier);
        const QStringList lines = text.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(form->Memo1, Qt::Key_Return);
            QTest::keyClicks(form->Memo1, lines[i]);
        }
    }

  private slots:
    void init() { OpenWindow(form, dir); }
    void cleanup() { CloseWindow(form, dir); }

    // Before: the editor kept the text it had read, and the next Save wrote it over the
    // other program's.
    void aChangeOnDiskIsReadAgainWhenTheTextHoldsNone_data() {
        QTest::addColumn<bool>("byRename");
        QTest::newRow("written over") << false;
        QTest::newRow("replaced by a rename") << true;
    }
    void aChangeOnDiskIsReadAgainWhenTheTextHoldsNone() {
        QFETCH(bool, byRename);
        WriteBytes(Path("p.s"), " ORG\r\n INX A\r\n");
        OpenThroughMenu(form.get(), Path("p.s"));
        WriteAsAnotherProgram(Path("p.s"), " ORG\r\n INX B\r\n", byRename);
        QTRY_COMPARE(Text(), QByteArray(" ORG\r\n INX B\r\n"));
        QCOMPARE(Status(), QString("p.s was changed by another program and has been reloaded"));
        QVERIFY(!form->Memo().Modified());
        QVERIFY(!form->isWindowModified());
        // Followed on: a second change is read again too, and Save writes the editor's text.
        WriteAsAnotherProgram(Path("p.s"), " ORG\r\n INX C\r\n", byRename);
        QTRY_COMPARE(Text(), QByteArray(" ORG\r\n INX C\r\n"));
        Type("; mine");
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(Path("p.s")), QByteArray("; mine ORG\r\n INX C\r\n"));
    }

    // A program compiled from the text that was read again: Run Tests compiles it anew.
    void runTestsCompilesATextReadAgain() {
        WriteBytes(Path("p.s"), " ORG\r\n LDX A,1\r\n WRX P1\r\n DB 0F0H\r\n");
        WriteBytes(Path("p.tests.toml"), "[[test]]\nname = \"two\"\nexpect = { P1 = 2 }\n");
        OpenThroughMenu(form.get(), Path("p.s"));
        PressKey(form.get(), Qt::Key_T, Qt::ControlModifier);
        QTRY_COMPARE(Status(), QString("Tests: 0 of 1 passed"));
        WriteBytes(Path("p.s"), " ORG\r\n LDX A,2\r\n WRX P1\r\n DB 0F0H\r\n");
        QTRY_VERIFY(Text().contains("LDX A,2"));
        PressKey(form.get(), Qt::Key_T, Qt::ControlModifier);
        QTRY_COMPARE(Status(), QString("Tests: 1 of 1 passed"));
    }

    // Before: with changes on both sides, Save wrote over the other program's text
    // without a word.
    void saveAsksBeforeOverwritingAChangeOnDisk_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<QByteArray>("inEditor");
        QTest::addColumn<bool>("modified");
        QTest::newRow("Overwrite")
            << "Overwrite" << QByteArray("mine old\r\n") << QByteArray("mine old\r\n") << false;
        QTest::newRow("Reload") << "Reload" << QByteArray("theirs\r\n") << QByteArray("theirs\r\n")
                                << false;
        QTest::newRow("Cancel") << "Cancel" << QByteArray("theirs\r\n")
                                << QByteArray("mine old\r\n") << true;
    }
    void saveAsksBeforeOverwritingAChangeOnDisk() {
        QFETCH(QString, answer);
        QFETCH(QByteArray, onDisk);
        QFETCH(QByteArray, inEditor);
        QFETCH(bool, modified);
        WriteBytes(Path("p.s"), "old\r\n");
        OpenThroughMenu(form.get(), Path("p.s"));
        Type("mine ");
        WriteBytes(Path("p.s"), "theirs\r\n");
        QTRY_COMPARE(
            Status(),
            QString("p.s was changed by another program; Save asks before overwriting it"));
        QCOMPARE(Text(), QByteArray("mine old\r\n")); // the editor's changes are not dropped
        DialogAnswers answers;
        answers.Then(ClickCaption(answer));
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(answers.Seen, QStringList({"p.s was changed by another program."}));
        QCOMPARE(ReadBytes(Path("p.s")), onDisk);
        QCOMPARE(Text(), inEditor);
        QCOMPARE(form->Memo().Modified(), modified);
        if (answer == "Cancel") return;
        // The file as it now stands is known: the next Save asks nothing.
        Type("x");
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(answers.Unexpected.isEmpty());
        QCOMPARE(ReadBytes(Path("p.s")), "x" + inEditor);
    }

    // The window's own writes are no other program's: Save, then a change in the editor
    // and Save again ask nothing and read nothing again.
    void theWindowsOwnSavesAreNoChangeOnDisk() {
        WriteBytes(Path("p.s"), "a\r\n");
        OpenThroughMenu(form.get(), Path("p.s"));
        DialogAnswers answers;
        for (const char* typed : {"b", "c"}) {
            Type(typed);
            PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
            QTest::qWait(150); // longer than the watch lets a change settle
        }
        QCOMPARE(ReadBytes(Path("p.s")), QByteArray("cba\r\n"));
        QVERIFY(answers.Unexpected.isEmpty());
        QVERIFY(!Status().contains("another program"));
    }

    // A file deleted on disk stays in the editor; Save writes it again, and a file made
    // again under its name while the text holds no changes is read.
    void aDeletedFileStaysAndSaveWritesItAgain() {
        WriteBytes(Path("p.s"), "kept\r\n");
        OpenThroughMenu(form.get(), Path("p.s"));
        QVERIFY(QFile::remove(Path("p.s")));
        QTRY_COMPARE(Status(), QString("p.s was deleted by another program; Save writes it again"));
        QCOMPARE(Text(), QByteArray("kept\r\n"));
        Type("still ");
        DialogAnswers answers;
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(answers.Unexpected.isEmpty());
        QCOMPARE(ReadBytes(Path("p.s")), QByteArray("still kept\r\n"));
        QVERIFY(QFile::remove(Path("p.s")));
        WriteBytes(Path("p.s"), "back\r\n");
        QTRY_COMPARE(Text(), QByteArray("back\r\n"));
    }

    // Before: a file with other line ends was saved with CR LF without a word.
    void otherLineEndsAreNamedOnceWhenOpened_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QString() << QByteArray("a\r\nb\r\n");
        QTest::newRow("LF") << QByteArray("a\nb\n")
                            << "p.s has LF line ends: it is saved with CR LF."
                            << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR") << QByteArray("a\rb") << "p.s has CR line ends: it is saved with CR LF."
                            << QByteArray("a\r\nb");
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\r")
                               << "p.s has mixed line ends: it is saved with CR LF throughout."
                               << QByteArray("a\r\nb\r\nc\r\n");
        QTest::newRow("no line end") << QByteArray("a") << QString() << QByteArray("a");
    }
    void otherLineEndsAreNamedOnceWhenOpened() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, note);
        QFETCH(QByteArray, saved);
        WriteBytes(Path("p.s"), bytes);
        OpenThroughMenu(form.get(), Path("p.s"));
        QCOMPARE(Status(), note);
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(Path("p.s")), saved);
        // Saved with CR LF, the file opens again without a note.
        OpenThroughMenu(form.get(), Path("p.s"));
        QCOMPARE(Status(), QString());
    }

    // Before: after Save As (the menu's, or the one Compile asks for) the title kept its
    // "*" and closing asked "Save Changes?" about the text just written.
    void saveAsLeavesTheTextSaved_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("Save As") << "SaveAs1";
        QTest::newRow("Compile") << "Compile1";
    }
    void saveAsLeavesTheTextSaved() {
        QFETCH(QString, command);
        Type(" ORG\n INX A\n");
        QVERIFY(form->isWindowModified());
        DialogAnswers answers;
        answers.Then(TypeFileName(Path("named.s")));
        form->findChild<QAction*>(command)->trigger();
        QCOMPARE(answers.Seen, QStringList({"SaveDialog1"}));
        QVERIFY(QFile::exists(Path("named.s")));
        QVERIFY(!form->Memo().Modified());
        QVERIFY(!form->isWindowModified()); // the title's "*"
        form->close();
        QVERIFY(!form->isVisible()); // closed without a question
        QVERIFY(answers.Unexpected.isEmpty());
    }
};

// The settings with HOME unset: none written at the root, and the start says once that
// they cannot be saved; settings of the session still hold while it lasts.
class SettingsFolderTest : public QObject {
    Q_OBJECT

  private:
    QByteArray home_, xdg_;

  private slots:
    void init() {
        home_ = qgetenv("HOME");
        xdg_ = qgetenv("XDG_CONFIG_HOME");
    }
    void cleanup() {
        qputenv("HOME", home_);
        qputenv("XDG_CONFIG_HOME", xdg_);
    }

    // Before: with HOME unset the settings went to /.config, or failed without a word.
    void withoutAConfigurationFolderNothingIsSavedAndTheStartSaysSo() {
        qunsetenv("HOME");
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(ui::ConfigFolder(), QString());
        QVERIFY(!ui::AppSettings().fileName().startsWith("/.config"));
        const bool rootHadOne = QFileInfo::exists("/.config/Brimsel");
        {
            ui::Workbench w;
            w.Start({});
            QCOMPARE(w.form1.statusBar()->currentMessage(),
                     QString("Settings cannot be saved: the user's configuration folder is not "
                             "known (HOME is not set)."));
            w.form1.SetZoom(1);
            QCOMPARE(ui::AppSettings().value(ui::kTextSizeKey).toInt(), 1);
            w.form1.SetZoom(0);
            w.form1.close();
        }
        QCOMPARE(QFileInfo::exists("/.config/Brimsel"), rootHadOne);
    }

    void aFolderThatCannotBeWrittenIsNamed() {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("plain"), "a file, not a folder");
        qputenv("XDG_CONFIG_HOME", dir.filePath("plain/config").toLocal8Bit());
        ui::Workbench w;
        w.Start({});
        QCOMPARE(w.form1.statusBar()->currentMessage(),
                 "Settings cannot be saved: " + dir.filePath("plain/config") +
                     "/Brimsel/brimsel.conf cannot be written.");
        w.form1.close();
    }

    void aConfigurationFolderTakesTheSettings() {
        QTemporaryDir dir;
        qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
        qputenv("HOME", dir.path().toLocal8Bit());
        QCOMPARE(ui::AppSettings().fileName(), dir.filePath(".config/Brimsel/brimsel.conf"));
        ui::Workbench w;
        w.Start({});
        QCOMPARE(w.form1.statusBar()->currentMessage(), QString());
        w.form1.close();
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    SourceOnDiskTest onDisk;
    SettingsFolderTest folders;
    return QTest::qExec(&onDisk, argc, argv) | QTest::qExec(&folders, argc, argv);
}

#include "SourceOnDiskTest.moc"
