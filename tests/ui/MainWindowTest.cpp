// The main window driven as a user drives it: its start-up state, the modes and the
// menu rules, the file commands with their "Save Changes?" question, Delete Line,
// Compile with its error report, the grids, the help and the Connect command.

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "UiTestSupport.h"
#include "ui/Unit1.h"
#include "ui/app/HelpWindow.h"
#include "ui/editor/FindInText.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/Search.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/SimulatorControls.h"
#include "ui/simulator/StateGrids.h"

using namespace uitest;
using ui::TForm1;

namespace {

// A small program with an INCLUDE: thirteen bytes, eleven listing lines.
const char* const DemoSource = "        ORG\r\n"
                               "START:  LDX A,H'0F'+2 ; load\r\n"
                               "COUNT   EQU 5\r\n"
                               "        ADX COUNT\r\n"
                               "        DB 1,2,3,4\r\n"
                               "        DB 7,8\r\n"
                               "        INCLUDE defs.s\r\n"
                               "\r\n"
                               "        MLT";
// Pulled in by the INCLUDE in DemoSource. The listing keeps the INCLUDE line itself and puts these
// two lines after it, so 9 source lines plus 2 make the 11 that the tests count. Only INX A gives
// a byte here; the comment line gives a listing line without code.
const char* const DemoDefs = "        INX A\r\n; just a comment\r\n";

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    // The window and the folder are set up by init() and given back by cleanup(), so a test may
    // use both without a null check. File names in the tests go through Path(), which keeps what
    // they write inside this folder.
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;

    QString Path(const QString& name) const { return dir->filePath(name); }
    std::string Text() const { return form->Memo().Text(); }
    // Sets the modified flag explicitly, since the "Save Changes?" tests depend on it whatever
    // Memo().SetText() leaves. A test that needs differing but unmodified text calls
    // SetModified(false) afterwards, and the Delete Line tests use Memo().SetText() directly.
    void SetText(const std::string& text) {
        form->Memo().SetText(text);
        form->Memo().SetModified(true);
    }
    // Opens a file through File > Open (Ctrl+O) as the user does.
    void OpenFile(const QString& path) { OpenThroughMenu(form.get(), path); }
    // Writes the demo program and its INCLUDE file and opens it.
    void OpenDemo() {
        // Both files go to the same folder because the source names "defs.s" without a path. They
        // are written before the open, and defs.s must still be there at Compile, which reads it
        // from disk.
        WriteBytes(Path("demo.s"), DemoSource);
        WriteBytes(Path("defs.s"), DemoDefs);
        OpenFile(Path("demo.s"));
    }
    // A folder in which this user cannot create a file (the system's own for root, who
    // may write anywhere else), or empty when there is none.
    QString UnwritableFolder() const {
        // Permission bits do not stop root, so a read-only folder would prove nothing there; /sys
        // refuses new files even to root. For another user a folder is made inside the test's own
        // one.
        const QString candidate = geteuid() == 0 ? QString("/sys") : dir->filePath("locked");
        if (geteuid() != 0) {
            QDir(dir->path()).mkdir("locked");
            // Read and execute without write: the folder can be entered and listed, but no entry
            // can be added to it. The execute bit keeps a lookup inside it from failing for a
            // different reason than the one under test.
            QFile::setPermissions(candidate, QFile::ReadOwner | QFile::ExeOwner);
        }
        // Covers a system without /sys as well as a mkdir that failed. The empty result makes the
        // calling test skip and not fail.
        if (!QFileInfo(candidate).isDir()) return {};
        // Tries to create a file and does not rely on permission bits, which file systems and
        // privileges can override. If the open succeeds, the folder is of no use here: the probe
        // is removed and an empty string is returned.
        QFile probe(candidate + "/probe.s");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            return {};
        }
        return candidate;
    }
    // Reads through the model with the default display role, so it returns the text the grid
    // shows, not the machine's number. Comparisons are therefore with strings such as
    // QString("0").
    QString Cell(QTableView* grid, int row, int column) const {
        return grid->model()->index(row, column).data().toString();
    }

  private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for a data-driven
    // test around each row. Rows therefore do not see the text, the files or the mode left by the
    // row before.
    void init() { OpenWindow(form, dir); }
    void cleanup() { CloseWindow(form, dir); }

    void startUpState() {
        QCOMPARE(form->Caption(), QString("New"));
        QVERIFY(form->Memo1->isVisible());
        QVERIFY(Text().empty());
        QVERIFY(!form->ListBox1->isVisible());
        QVERIFY(form->Controls().EditButton1->isChecked());
        QVERIFY(!form->Controls().CompileButton1->isChecked());
        QCOMPARE(form->Controls().CompileButton1->text(), QString("Compile"));
        QVERIFY(!form->Controls().RunButton1->isEnabled());
        QVERIFY(!form->Controls().StepButton1->isEnabled());
        QVERIFY(!form->Controls().StopButton1->isEnabled());
        QVERIFY(form->SourceFile().empty());
        for (uint8_t b : form->MachineState().CodeMemory)
            QCOMPARE(b, uint8_t{0xFF});
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(form->MachineState().Regs[static_cast<size_t>(i)], uint16_t{0});
            QCOMPARE(form->MachineState().Ports[static_cast<size_t>(i)], uint16_t{0});
        }
        QVERIFY(form->Menus().New1->isEnabled() && form->Menus().Open1->isEnabled() &&
                form->Menus().Save1->isEnabled());
        QVERIFY(form->Menus().EditMode1->isChecked());
        QVERIFY(form->Menus().Replace1->isEnabled());
        QCOMPARE(QApplication::focusWidget(), form->Memo1);
        QVERIFY(!form->windowIcon().isNull());
        QVERIFY(form->ListBox1->uniformItemSizes());
    }

    // A message longer than the status bar's room ends with "..." short of the texts at its
    // right (the caret's place, the counter)
    // (before, it was cut two pixels before them and ran into them); the
    // message itself stays whole.
    void longStatusMessageStopsShortOfTheCounter() {
        const QString message =
            QString("Breakpoint reached after 1,234 instructions: ").repeated(4);
        form->statusBar()->showMessage(message);
        QCOMPARE(form->statusBar()->currentMessage(), message);
        // In Edit mode the caret's place stands first, before the counter.
        auto* first = form->statusBar()->findChild<QLabel*>("CaretLabel");
        QVERIFY(first->isVisible());
        const QImage bar = form->statusBar()->grab().toImage();
        const int gap = first->fontMetrics().horizontalAdvance('M');
        for (int x = first->x() - gap / 2; x < first->x(); ++x)
            for (int y = 0; y < bar.height(); ++y)
                QVERIFY2(bar.pixelColor(x, y).lightness() > 128,
                         qPrintable(QString("text at %1,%2").arg(x).arg(y)));
    }

    void stateGridsAfterStartUp() {
        const QStringList regLabels = {"R0  P", "R1  A", "R2", "R3  N", "R4  M", "R5   I",
                                       "R6",    "R7",    "R8", "R9",    "RA",    "RB",
                                       "RC",    "RD",    "RE", "RF"};
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(Cell(form->Grids().RegGrid1, i, 0), regLabels[i]);
            QCOMPARE(Cell(form->Grids().PortGrid1, i, 0), QString("P%1").arg(i, 0, 16).toUpper());
            QCOMPARE(Cell(form->Grids().RegGrid1, i, 1), QString("0"));
            QCOMPARE(Cell(form->Grids().PortGrid1, i, 1), QString("0"));
        }
        // Only the value column can be edited.
        QVERIFY(!(form->Grids().RegGrid1->model()->index(3, 0).flags() & Qt::ItemIsEditable));
        QVERIFY(form->Grids().RegGrid1->model()->index(3, 1).flags() & Qt::ItemIsEditable);
        // The values as unsigned decimal numbers.
        form->SetRegister(2, 65535);
        form->SetPort(15, 4464);
        form->ShowMachineState();
        QCOMPARE(Cell(form->Grids().RegGrid1, 2, 1), QString("65535"));
        QCOMPARE(Cell(form->Grids().PortGrid1, 15, 1), QString("4464"));
    }

    void menusCaptionsAndShortcuts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("key");
        // One helper fills the row name and the "name" column from the same string, so a failing
        // row is reported under the object name by which the test looks up the action. An empty {}
        // key stands for an action without a shortcut.
        const auto row = [](const char* name, const char* caption, QKeySequence key) {
            QTest::newRow(name) << QString(name) << QString(caption) << key;
        };
        row("New1", "New", {});
        row("Open1", "Open", QKeySequence("Ctrl+O"));
        row("Save1", "Save", QKeySequence("Ctrl+S"));
        row("SaveAs1", "Save As", {});
        row("Exit1", "Exit", {});
        row("EditMode1", "Edit Mode", QKeySequence("Ctrl+E"));
        row("Find1", "Find", QKeySequence("Ctrl+F"));
        row("Replace1", "Replace", QKeySequence("Ctrl+G"));
        row("DeleteLine1", "Delete Line", QKeySequence("Ctrl+Y"));
        row("Compile1", "Compile", QKeySequence("Ctrl+F9"));
        row("Connect1", "&Connect", {});
        row("AssemblerHelpF11", "Help", QKeySequence("F1"));
        row("About1", "About", {});
        row("ToggleBrekpoint1", "Toggle Brekpoint", {});
    }
    void menusCaptionsAndShortcuts() {
        QFETCH(QString, name);
        // Looks the action up by object name and not through the form's member, so the test also
        // fails when an object name changes. Other tests here rely on the same names, such as
        // "New1" and "Exit1".
        auto* action = form->findChild<QAction*>(name);
        QVERIFY(action != nullptr);
        QTEST(action->text(), "caption");
        QTEST(action->shortcut(), "key");
    }

    void menuBarOrder() {
        QStringList titles;
        for (QAction* a : form->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, QStringList({"&File", "&Edit", "&View", "&Project", "&Connect", "&Help"}));
        QCOMPARE(form->Menus().Connect1->menu(), nullptr); // a command on the menu bar itself
    }

    void newOpenCloseAskNothingWhenUnmodified() {
        DialogAnswers answers;
        answers.Then(Cancel()); // only the Open dialog appears
        form->Menus().New1->trigger();
        PressKey(form.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(answers.Seen, QStringList({"OpenDialog1"}));
        QVERIFY(form->close());
        QVERIFY(answers.Unexpected.isEmpty());
    }

    void saveChangesCancelKeepsEverything_data() {
        QTest::addColumn<QString>("command");
        // The rows hold object names of actions. New, Open and Exit would each drop the text, so
        // each has to put the same question first; saveChangesYesThenCancelledSaveAsKeepsText
        // reuses this table.
        QTest::newRow("New") << "New1";
        QTest::newRow("Open") << "Open1";
        QTest::newRow("Exit") << "Exit1";
    }
    void saveChangesCancelKeepsEverything() {
        QFETCH(QString, command);
        OpenDemo();
        // The text in the editor now differs from demo.s on disk, so the checks below can tell
        // three wrong outcomes apart: text replaced, file written, or modified flag cleared.
        SetText("changed");
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Cancel));
        form->findChild<QAction*>(command)->trigger();
        QCOMPARE(answers.Seen, QStringList({"Save Changes?"}));
        QCOMPARE(Text(), std::string("changed"));
        QCOMPARE(form->SourceFileNameText(), Path("demo.s"));
        QCOMPARE(form->Caption(), QString("demo.s"));
        QVERIFY(form->Memo().Modified());
        QVERIFY(form->isVisible());
        QCOMPARE(ReadBytes(Path("demo.s")), QByteArray(DemoSource));
    }

    void saveChangesNoDropsText() {
        SetText("scratch");
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::No));
        form->Menus().New1->trigger();
        QVERIFY(Text().empty());
        QVERIFY(!form->Memo().Modified());
        QCOMPARE(form->Caption(), QString("New"));
    }

    void saveChangesYesWritesTheFileFirst() {
        OpenDemo();
        SetText("new text");
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Yes));
        form->Menus().New1->trigger();
        QCOMPARE(ReadBytes(Path("demo.s")), QByteArray("new text"));
        QVERIFY(Text().empty());
        QVERIFY(form->SourceFile().empty());
    }

    void saveChangesYesOnUntitledTextSavesAs() {
        SetText("kept");
        DialogAnswers answers;
        // Untitled text has no file to go to, so Yes leads on to the Save As dialog, and the
        // window closes only after that save. "kept" is typed without an extension and lands in
        // "kept.s".
        answers.Then(Click(QMessageBox::Yes)).Then(TypeFileName(Path("kept")));
        QVERIFY(form->close());
        QCOMPARE(answers.Seen, QStringList({"Save Changes?", "SaveDialog1"}));
        QCOMPARE(ReadBytes(Path("kept.s")), QByteArray("kept")); // default extension added
    }

    // Before: answering Yes and then cancelling the Save As dialog dropped the text.
    void saveChangesYesThenCancelledSaveAsKeepsText_data() {
        // Called as a plain function while this test's own table is being built, so its column and
        // rows land in this test's table. A command added there is tested here too.
        saveChangesCancelKeepsEverything_data();
    }
    void saveChangesYesThenCancelledSaveAsKeepsText() {
        QFETCH(QString, command);
        SetText("unsaved work");
        DialogAnswers answers;
        // Yes means "save, then go on", so a cancelled Save As has to cancel the command as well.
        // The text, its flag, the window and the caption are then as before.
        answers.Then(Click(QMessageBox::Yes)).Then(Cancel());
        form->findChild<QAction*>(command)->trigger();
        QCOMPARE(answers.Seen, QStringList({"Save Changes?", "SaveDialog1"}));
        QCOMPARE(Text(), std::string("unsaved work"));
        QVERIFY(form->Memo().Modified());
        QVERIFY(form->isVisible());
        QCOMPARE(form->Caption(), QString("New"));
    }

    // Before: a save that failed after Yes let the command drop the text.
    void saveChangesYesThenFailedSaveKeepsText() {
        QVERIFY(QDir(dir->path()).mkdir("gone"));
        const QString path = Path("gone/prog.s");
        WriteBytes(path, "old");
        OpenFile(path);
        SetText("precious");
        QVERIFY(QDir(Path("gone")).removeRecursively());
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Yes)).Then(Click(QMessageBox::Ok));
        form->Menus().Exit1->trigger();
        QCOMPARE(answers.Seen, QStringList({"Save Changes?", "Cannot create file " + path}));
        QVERIFY(form->isVisible());
        QCOMPARE(Text(), std::string("precious"));
        QVERIFY(form->Memo().Modified());
    }

    // Before: Save whose Save As dialog was cancelled cleared the modified flag.
    void saveWithCancelledDialogStaysModified() {
        SetText("draft");
        DialogAnswers answers;
        answers.Then(Cancel());
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(answers.Seen, QStringList({"SaveDialog1"}));
        // With the dialog cancelled nothing was written, so the flag has to stay set; otherwise a
        // later New or Exit would drop "draft" without a question.
        QVERIFY(form->Memo().Modified());
        QVERIFY(form->SourceFile().empty());
    }

    // The text written by Save As counts as saved: the next New asks nothing.
    void saveAsInEditModeLeavesTextSaved() {
        SetText("abc");
        DialogAnswers answers;
        answers.Then(TypeFileName(Path("other.txt")));
        form->Menus().SaveAs1->trigger();
        QCOMPARE(ReadBytes(Path("other.txt")), QByteArray("abc"));
        QCOMPARE(form->Caption(), QString("other.txt"));
        QCOMPARE(form->SourceFileNameText(), Path("other.txt"));
        QVERIFY(!form->Memo().Modified());
        form->Menus().New1->trigger();
        QCOMPARE(answers.Seen, QStringList({"SaveDialog1"}));
        QVERIFY(answers.Unexpected.isEmpty());
        QCOMPARE(form->Caption(), QString("New"));
    }

    // Before: a name that names no file opened an empty text under that name, added it
    // to Open Recent and said nothing.
    void openingAMissingFileIsAnErrorThatChangesNothing() {
        OpenDemo();
        SetText("kept");
        form->Memo().SetModified(false);
        QString folder;
        {
            // The dialog starts in the folder of the current file.
            DialogAnswers answers;
            answers.Then(CancelNotingFolder(&folder));
            PressKey(form.get(), Qt::Key_O, Qt::ControlModifier);
        }
        QCOMPARE(QDir(folder).canonicalPath(), QDir(dir->path()).canonicalPath());
        DialogAnswers missing;
        missing.Then(TypeFileName(Path("fresh.s"))).Then(Click(QMessageBox::Ok));
        PressKey(form.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(missing.Seen.value(1),
                 "Cannot open file " + Path("fresh.s") + ": there is no such file");
        QCOMPARE(Text(), std::string("kept"));
        QCOMPARE(form->SourceFileNameText(), Path("demo.s"));
        QCOMPARE(form->Caption(), QString("demo.s"));
        QVERIFY(!form->isWindowModified());
        for (QAction* a : form->Menus().OpenRecent1->actions())
            QVERIFY(!a->text().contains("fresh.s"));
        QVERIFY(!QFile::exists(Path("fresh.s")));
    }

    void openAndSaveKeepEveryByte() {
        // Every byte but NUL, CR and LF, in lines ended by CR LF, no final line break.
        QByteArray bytes;
        // The counter is an int because a byte could never reach 256 and the loop would not end.
        // It leaves 255 - 2 = 253 values, and the seven breaks after 32, 64 and so on up to 224
        // bring the file to 267 bytes.
        for (int b = 1; b < 256; ++b) {
            if (b == '\r' || b == '\n') continue;
            bytes += static_cast<char>(b);
            if (b % 32 == 0) bytes += "\r\n";
        }
        WriteBytes(Path("bytes.s"), bytes);
        OpenFile(Path("bytes.s"));
        // Compared as bytes and not as QString, since a conversion that changed a value above 127
        // in both directions could hide itself. The save that follows then has to write back the
        // same 267 bytes.
        QCOMPARE(QByteArray::fromStdString(Text()), bytes);
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(Path("bytes.s")), bytes);
    }

    void lineEndsBecomeCrLf_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("text");
        // CR LF counts as one line end, while a lone CR or a lone LF each count as one of their
        // own. In "mixed", CR LF and then CR after "a" give two breaks, and the two LFs after "b"
        // give two more.
        QTest::newRow("LF only") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR only") << QByteArray("a\rb") << QByteArray("a\r\nb");
        QTest::newRow("mixed") << QByteArray("a\r\n\rb\n\nc") << QByteArray("a\r\n\r\nb\r\n\r\nc");
    }
    void lineEndsBecomeCrLf() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, text);
        WriteBytes(Path("ends.s"), file);
        OpenFile(Path("ends.s"));
        QCOMPARE(QByteArray::fromStdString(Text()), text);
        // The file on disk takes on the CR LF form only through this save; opening alone changes
        // just the text in memory. Saving works here without any edit to the text.
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(Path("ends.s")), text);
    }

    void typedLatin1CharacterIsSavedAsOneByte() {
        QTest::keyClicks(form->Memo1, "caf");
        // Sent as a key event with its own text, because keyClicks() handles plain ASCII. The two
        // UTF-8 bytes c3 a9 in this file decode to one character, U+00E9, which the editor's text
        // must hold as the single byte e9.
        QTest::sendKeyEvent(QTest::Click, form->Memo1, Qt::Key_Eacute,
                            QString::fromUtf8("\xc3\xa9"), Qt::NoModifier);
        QCOMPARE(Text(), std::string("caf\xe9"));
    }

    void characterBeyondLatin1IsRefused() {
        QTest::keyClicks(form->Memo1, "ab");
        DialogAnswers answers;
        // The refusal shows a message box that waits for an answer, so the OK is queued before the
        // key is sent. U+20AC is above 0xFF and has no one-byte form.
        answers.Then(Click(QMessageBox::Ok));
        QTest::sendKeyEvent(QTest::Click, form->Memo1, Qt::Key_unknown,
                            QString::fromUtf8("\xe2\x82\xac"), Qt::NoModifier); // the euro sign
        QCOMPARE(answers.Seen.size(), 1);
        QVERIFY(answers.Seen[0].contains(QString::fromUtf8("\xe2\x82\xac")));
        QCOMPARE(Text(), std::string("ab"));
    }

    void pasteBeyondLatin1IsRefusedWhole() {
        QApplication::clipboard()->setText(QString::fromUtf8("x\xe2\x80\x94y")); // an em dash
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Ok));
        PressKey(form.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(answers.Seen.size(), 1);
        // The "x" and "y" around the dash could be stored, but the paste is all or nothing: a
        // partial one would change the text without the user seeing what is missing. The second
        // paste shows that the editor still accepts plain text, tab included.
        QVERIFY(Text().empty());
        QApplication::clipboard()->setText("plain\ttext");
        PressKey(form.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Text(), std::string("plain\ttext"));
    }

    void tabTypesATab() {
        // A Tab key normally moves the focus to the next widget; here it has to stay in the editor
        // and insert the character, hence the check of focusWidget() as well as of the text.
        QTest::keyClick(form->Memo1, Qt::Key_Tab);
        QCOMPARE(Text(), std::string("\t"));
        QCOMPARE(QApplication::focusWidget(), form->Memo1);
    }

    void shiftReturnEndsTheLineLikeReturn() {
        // It used to put in a line separator that Save refused and Compile ran together.
        QTest::keyClicks(form->Memo1, " ORG");
        QTest::keyClick(form->Memo1, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(form->Memo1, "INX A");
        // Only "INX A" was typed on the second line, so the space before it comes from the editor,
        // which carries the indent of " ORG" over to the new line. Shift+Return keeps that
        // behaviour and stores an ordinary CR LF.
        QCOMPARE(Text(), std::string(" ORG\r\n INX A"));
    }

    void deleteLine_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QByteArray>("after");
        // Carets are counted in the text with CR and LF as two characters. In
        // "one\r\ntwo\r\nthree" the second line starts at 5, so 7 lies inside "two"; the line goes
        // together with its own break.
        QTest::newRow("first of three")
            << QByteArray("one\r\ntwo\r\nthree") << 1 << QByteArray("two\r\nthree");
        QTest::newRow("middle line")
            << QByteArray("one\r\ntwo\r\nthree") << 7 << QByteArray("one\r\nthree");
        // The last line has no break of its own to take along, and the break before it stays:
        // "one\r\ntwo" becomes "one\r\n", which leaves the caret's line empty. The next two rows
        // show that deleting an empty last line changes nothing.
        QTest::newRow("last, no final break")
            << QByteArray("one\r\ntwo") << 6 << QByteArray("one\r\n");
        QTest::newRow("empty line after final break")
            << QByteArray("one\r\n") << 5 << QByteArray("one\r\n");
        QTest::newRow("empty editor") << QByteArray() << 0 << QByteArray();
        QTest::newRow("caret on a line break") << QByteArray("ab\r\ncd") << 2 << QByteArray("cd");
    }
    void deleteLine() {
        QFETCH(QByteArray, text);
        QFETCH(int, caret);
        form->Memo().SetText(text.toStdString());
        form->Memo().SetSel(caret, 0);
        PressKey(form.get(), Qt::Key_Y, Qt::ControlModifier);
        QTEST(QByteArray::fromStdString(Text()), "after");
    }

    void deleteLineTakesTheLineOfTheSelectionStart() {
        form->Memo().SetText("aa\r\nbb\r\ncc");
        form->Memo().SetSel(5, 4); // from "bb" into "cc"
        form->Menus().DeleteLine1->trigger();
        QCOMPARE(Text(), std::string("aa\r\ncc"));
        QVERIFY(form->Memo().Modified());
    }

    void compileSwitchesToSimulation() {
        OpenDemo();
        form->SetRegister(0, 123);
        form->SetRegister(2, 7);
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);

        QVERIFY(form->Controls().CompileButton1->isChecked());
        QCOMPARE(form->Controls().CompileButton1->text(), QString("Simulation"));
        QVERIFY(form->Controls().RunButton1->isEnabled() &&
                form->Controls().StepButton1->isEnabled());
        QVERIFY(!form->Controls().StopButton1->isEnabled());
        QVERIFY(!form->Memo1->isVisible());
        QVERIFY(form->ListBox1->isVisible());
        QCOMPARE(form->MachineState().Regs[0], uint16_t{0});
        QCOMPARE(Cell(form->Grids().RegGrid1, 0, 1), QString("0"));
        QCOMPARE(Cell(form->Grids().RegGrid1, 2, 1), QString("7")); // the others as they were
        QCOMPARE(form->MachineState().Regs[2], uint16_t{7});
        QCOMPARE(form->MachineState().CodeSize, 13);
        QCOMPARE(form->ListingLines().size(), size_t{11});
        QCOMPARE(form->ListingLines()[7], std::string(" 00B 81        |        INX A"));
        // R0 is 0, so the first instruction is the one at address 1: listing line 1.
        QCOMPARE(form->ListBox1ItemIndex(), 1);
        const QByteArray hex = ReadBytes(Path("demo.HEX"));
        QVERIFY(hex.startsWith(":0D0000001001001145010203040708"));
        QVERIFY(hex.endsWith("\r\n:00000001FF\r\n"));
        QCOMPARE(form->statusBar()->currentMessage(),
                 QString("13 bytes, 11 listing lines, demo.HEX written"));
        // The listing shows a tab at its tab stop.
        auto* model = qobject_cast<ui::ListingModel*>(form->ListBox1->model());
        QVERIFY(model != nullptr);
        QCOMPARE(ui::ExpandTabs("a\tb"), QString("a       b"));
    }

    // A listing line shows its characters as the editor shows its source: UTF-8 where
    // the line is valid UTF-8 beyond ASCII, otherwise a byte a character.
    // A search finds what the line shows (find, in either letter case).
    void listingLinesShowTheirCharacters_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("find");
        QTest::newRow("ascii with a tab") << QByteArray("a\tb") << QString("a       b") << "a";
        QTest::newRow("utf-8 after a tab")
            << QByteArray("\t; \xe2\x82\xac"
                          "5 k\xc3\xa4ytt\xc3\xb6\tx")
            << QString("        ; \u20ac5 k\u00e4ytt\u00f6     x") << QString("k\u00e4ytt\u00f6");
        QTest::newRow("latin-1") << QByteArray("; caf\xe9\tx") << QString("; caf\u00e9  x")
                                 << QString("caf\u00e9");
        QTest::newRow("cut utf-8 is latin-1")
            << QByteArray("; \xe2\x82") << QString("; \u00e2\u0082") << QString("\u00e2");
    }
    void listingLinesShowTheirCharacters() {
        QFETCH(QByteArray, line);
        QFETCH(QString, shown);
        const std::string_view bytes(line.constData(), size_t(line.size()));
        QCOMPARE(ui::ExpandTabs(bytes), shown);
        QCOMPARE(ui::ShownColumns(bytes), int(shown.size()));
        QFETCH(QString, find);
        const std::vector<std::string> lines = {"-", std::string(bytes)};
        QCOMPARE(ui::FindInLines(ui::SearchBytes(find), lines, 0), 1);
        QCOMPARE(ui::FindInLines(ui::SearchBytes(find.toUpper()), lines, 0), 1);
    }

    void simulationModeDisablesSourceCommands() {
        OpenDemo();
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QVERIFY(form->ListBox1->isVisible());
        QVERIFY(!form->Menus().New1->isEnabled() && !form->Menus().Open1->isEnabled() &&
                !form->Menus().Save1->isEnabled());
        QVERIFY(form->Menus().SaveAs1->isEnabled());
        QVERIFY(!form->Menus().Replace1->isEnabled());
        QVERIFY(!form->Menus().EditMode1->isChecked());

        // Ctrl+O and Ctrl+S do nothing; Ctrl+Y leaves the hidden editor alone.
        DialogAnswers answers;
        form->Memo().SetModified(true);
        PressKey(form.get(), Qt::Key_O, Qt::ControlModifier);
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        PressKey(form.get(), Qt::Key_Y, Qt::ControlModifier);
        QTest::qWait(30);
        QVERIFY(answers.Unexpected.isEmpty());
        QCOMPARE(ReadBytes(Path("demo.s")), QByteArray(DemoSource));
        QCOMPARE(Text(), std::string(DemoSource));

        // Save As writes the listing, under the source's name with ".l" proposed.
        QString proposed;
        answers.Then(TypeFileName(Path("out"), &proposed));
        form->Menus().SaveAs1->trigger();
        QCOMPARE(proposed, Path("demo.l"));
        const QByteArray listing = ReadBytes(Path("out.l"));
        QVERIFY(listing.startsWith(" 000 10                 ORG\r\n"));
        QVERIFY(listing.endsWith("        MLT\r\n"));
        QCOMPARE(listing.count("\r\n"), 11);
        QCOMPARE(form->Caption(), QString("demo.s"));
        QCOMPARE(form->SourceFileNameText(), Path("demo.s"));
    }

    // Before: Ctrl+E showed an editable text whose Save, Open and New were disabled and
    // whose Save As wrote the listing instead.
    void editModeFromMenuMakesTheTextSaveable() {
        OpenDemo();
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        PressKey(form.get(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(form->Memo1->isVisible());
        QVERIFY(!form->ListBox1->isVisible());
        QCOMPARE(form->Controls().CompileButton1->text(), QString("Compile"));
        QVERIFY(!form->Controls().RunButton1->isEnabled() &&
                !form->Controls().StepButton1->isEnabled());
        QVERIFY(form->Controls().EditButton1->isChecked() &&
                !form->Controls().CompileButton1->isChecked());
        QVERIFY(form->Menus().New1->isEnabled() && form->Menus().Open1->isEnabled() &&
                form->Menus().Save1->isEnabled() && form->Menus().SaveAs1->isEnabled() &&
                form->Menus().Replace1->isEnabled());
        QVERIFY(form->Menus().EditMode1->isChecked());
        form->Memo().SetSel(0, 0);
        PressKey(form.get(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(Text().rfind("START:", 0) == 0);
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(ReadBytes(Path("demo.s")).startsWith("START:"));
        QVERIFY(!form->Memo().Modified());
        // Save As writes the source.
        DialogAnswers answers;
        answers.Then(Cancel());
        form->Menus().SaveAs1->trigger();
        QCOMPARE(answers.Seen, QStringList({"SaveDialog1"}));
    }

    // Before: a file name holding "%1" had it replaced by the next argument of the message.
    void fileNameWithPercentDigitAppearsAsItIs() {
        WriteBytes(Path("p%1%2.s"), "        ORG\r\n        INX A\r\n");
        OpenFile(Path("p%1%2.s"));
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QCOMPARE(form->statusBar()->currentMessage(),
                 QString("2 bytes, 2 listing lines, p%1%2.HEX written"));
        QTest::mouseClick(form->Controls().EditButton1, Qt::LeftButton);
        SetText("        ORG\r\n        FOO A\r\n");
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Ok));
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QVERIFY2(form->statusBar()->currentMessage().startsWith("p%1%2.s line 2: "),
                 qPrintable(form->statusBar()->currentMessage()));
        // The summary of the warnings names the file the same way.
        SetText("        ORG\r\n        LDX A,70000\r\n        DB 300\r\n");
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QVERIFY2(form->statusBar()->currentMessage().contains(
                     "p%1%2.HEX written; 2 warnings, first: p%1%2.s line 2: Warning: LDX value"),
                 qPrintable(form->statusBar()->currentMessage()));
    }

    // Before: Save renamed a new file over a read-only one and cleared the modified flag.
    // A name holding "%1" shows in the message as it is.
    void saveOntoReadOnlyFileIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "ro.s";
        QTest::newRow("percent and digit") << "r%1o%2.s";
    }
    void saveOntoReadOnlyFileIsRefused() {
        QFETCH(QString, name);
        WriteBytes(Path(name), "old");
        // The file can be read but not written, while its folder stays writable. That is the case
        // that matters: replacing the file by renaming another over it needs write permission on
        // the folder only.
        QVERIFY(QFile::setPermissions(Path(name), QFile::ReadOwner | QFile::ReadGroup));
        OpenFile(Path(name));
        SetText("new");
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Ok));
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(answers.Seen, QStringList({Path(name) + " is read-only; use Save As"}));
        QCOMPARE(ReadBytes(Path(name)), QByteArray("old"));
        QVERIFY(form->Memo().Modified());
        // The folder may hold just this one file afterwards, so a refused save leaves no temporary
        // file behind.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList({name}));
    }

    // Before: a Save As whose write failed had already named the window after the new
    // file, so the next Save went to the file that cannot be written, not to the old one.
    // A Save As that cannot write takes the chosen name first, and then reports the
    // failure: nothing is written, the text stays modified, and a Save As to a file
    // that can be written saves it there.
    void failedSaveAsWritesNothingAndKeepsTheTextModified() {
        WriteBytes(Path("mine.s"), "old");
        WriteBytes(Path("locked.s"), "locked");
        QVERIFY(QFile::setPermissions(Path("locked.s"),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        OpenFile(Path("mine.s"));
        SetText("new");
        DialogAnswers answers;
        answers.Then(TypeFileName(Path("locked.s")))
            .Then(Click(QMessageBox::Yes))
            .Then(Click(QMessageBox::Ok));
        form->Menus().SaveAs1->trigger();
        QCOMPARE(answers.Seen.value(2), Path("locked.s") + " is read-only; use Save As");
        QCOMPARE(ReadBytes(Path("locked.s")), QByteArray("locked"));
        QCOMPARE(ReadBytes(Path("mine.s")), QByteArray("old"));
        QCOMPARE(form->SourceFileNameText(), Path("locked.s"));
        QVERIFY(form->Memo().Modified());
        answers.Then(TypeFileName(Path("other.s")));
        form->Menus().SaveAs1->trigger();
        QCOMPARE(ReadBytes(Path("other.s")), QByteArray("new"));
        QVERIFY(answers.Unexpected.isEmpty());
    }

    // Before: Save replaced a symbolic link by a plain file.
    void saveThroughALinkWritesTheTargetAndKeepsTheLink() {
        QVERIFY(QDir(dir->path()).mkdir("real"));
        WriteBytes(Path("real/target.s"), "old");
        const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(Path("real/target.s"), mode));
        // The link holds a relative path, which the system resolves from the link's own folder and
        // not from the current directory of the test.
        QVERIFY(QFile::link("real/target.s", Path("link.s")));
        OpenFile(Path("link.s"));
        SetText("new text");
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFileInfo(Path("link.s")).isSymLink());
        QCOMPARE(ReadBytes(Path("real/target.s")), QByteArray("new text"));
        // The mask compares the owner, group and other bits and leaves out Qt's separate "user"
        // bits, 0x0700, which permissions() reports for the current user and "mode" does not
        // contain. The group read bit shows that the target kept its own rights.
        QCOMPARE(QFile::permissions(Path("real/target.s")) & 0x7077, mode & 0x7077);
        QVERIFY(!form->Memo().Modified());
    }

    // Before: Save As replaced an existing file without asking.
    void saveAsOntoAnExistingFileAsks_data() {
        QTest::addColumn<bool>("listing");
        QTest::newRow("source") << false;
        QTest::newRow("listing") << true;
    }
    void saveAsOntoAnExistingFileAsks() {
        QFETCH(bool, listing);
        OpenDemo();
        if (listing) QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        SetText(form->Memo().Text());
        WriteBytes(Path("other.s"), "keep me");
        const QString question = Path("other.s") + " already exists.\nDo you want to replace it?";
        DialogAnswers answers;
        answers.Then(TypeFileName(Path("other.s"))).Then(Click(QMessageBox::No));
        form->Menus().SaveAs1->trigger();
        QVERIFY2(answers.Seen.value(1) == question, qPrintable(answers.Seen.join(" | ")));
        QCOMPARE(ReadBytes(Path("other.s")), QByteArray("keep me"));
        QCOMPARE(form->SourceFileNameText(), Path("demo.s"));
        QCOMPARE(form->Caption(), QString("demo.s"));

        answers.Then(TypeFileName(Path("other.s"))).Then(Click(QMessageBox::Yes));
        form->Menus().SaveAs1->trigger();
        QCOMPARE(answers.Seen.value(3), question);
        const QByteArray written = ReadBytes(Path("other.s"));
        QVERIFY2(listing ? written.startsWith(" 000 10") : written == DemoSource, written);
        QCOMPARE(form->SourceFileNameText(), Path(listing ? "demo.s" : "other.s"));
        QVERIFY(answers.Unexpected.isEmpty());
    }

    // Before: the text after a NUL vanished without a word, and Save cut the file short.
    void fileWithNulSaysSoAndSaveAsksFirst() {
        // The size 9 is passed because a constructor that looks for the end of the string would
        // stop at the NUL. Five bytes, "ab", LF and "cd", come before it, which is the 5 in the
        // messages.
        const QByteArray file("ab\ncd\0ef\n", 9);
        WriteBytes(Path("nul.s"), file);
        DialogAnswers answers;
        answers.Then(TypeFileName(Path("nul.s"))).Then(Click(QMessageBox::Ok));
        PressKey(form.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(answers.Seen.value(1),
                 Path("nul.s") + " holds a NUL byte: text after byte 5 was not loaded.");
        QCOMPARE(QByteArray::fromStdString(Text()), QByteArray("ab\r\ncd"));

        // No has to leave the file with its 9 bytes; Yes writes the shortened text. That is 6
        // bytes and not 5, as the LF became CR LF when the file was loaded.
        answers.Then(Click(QMessageBox::No));
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(answers.Seen.value(2).contains("was loaded only up to byte 5 of its 9 bytes"));
        QCOMPARE(ReadBytes(Path("nul.s")), file);

        answers.Then(Click(QMessageBox::Yes));
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(Path("nul.s")), QByteArray("ab\r\ncd"));
        // Once written, the file is whole again: no more questions.
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(answers.Seen.size(), 4);
        QVERIFY(answers.Unexpected.isEmpty());
    }

    // Before: a NUL typed or pasted went into the text, and the saved file then ended there.
    void nulTypedOrPastedIsRefused() {
        QTest::keyClicks(form->Memo1, "ab");
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Ok)).Then(Click(QMessageBox::Ok));
        // Two ways into the text are tried: a key event whose text is a single NUL, and a paste
        // with a NUL between two ordinary characters. The paste is refused as a whole, so the text
        // stays "ab".
        QTest::sendKeyEvent(QTest::Click, form->Memo1, Qt::Key_unknown, QString(QChar(0)),
                            Qt::NoModifier);
        QApplication::clipboard()->setText(QString("x") + QChar(0) + "y");
        form->Memo1->paste();
        QCOMPARE(answers.Seen.size(), 2);
        QVERIFY(answers.Seen.value(0).startsWith("A NUL character cannot be stored"));
        QCOMPARE(Text(), std::string("ab"));
    }

    // Before: a failed Open had already put the new name in the title.
    void failedOpenChangesNothing() {
        OpenDemo();
        SetText("edited");
        form->Memo().SetModified(false);
        // A file that exists but whose reading fails.
        DialogAnswers answers;
        // Under Linux this file can be opened, but a read at offset 0 fails because that address
        // is not mapped. It exercises a failure after a successful open, when part of the window's
        // state might already have been changed.
        answers.Then(TypeFileName("/proc/self/mem")).Then(Click(QMessageBox::Ok));
        PressKey(form.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY2(answers.Seen.value(1) == QString("Cannot read file /proc/self/mem"),
                 qPrintable(answers.Seen.join(" | ") + " / " + answers.Unexpected.join(" | ")));
        QCOMPARE(form->Caption(), QString("demo.s"));
        QCOMPARE(form->SourceFileNameText(), Path("demo.s"));
        QCOMPARE(Text(), std::string("edited"));
    }

    // Before: a device opened as an empty text (and /dev/zero read without end).
    void openingADeviceOrAFifoIsRefused() {
        OpenDemo();
        const QString fifo = Path("pipe.s");
        // Opening a FIFO for reading waits until a writer comes, and none does here. The kind of
        // file has to be found out before the open, or the window would hang.
        QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
        for (const QString& path : {QString("/dev/zero"), fifo}) {
            // A new object for each path starts with an empty Seen, so index 1 is the message in
            // both rounds.
            DialogAnswers answers;
            answers.Then(TypeFileName(path)).Then(Click(QMessageBox::Ok));
            PressKey(form.get(), Qt::Key_O, Qt::ControlModifier);
            QVERIFY2(answers.Seen.value(1) == "Cannot open file " + path + ": it is not a file",
                     qPrintable(answers.Seen.join(" | ") + " / " + answers.Unexpected.join(" | ")));
            QCOMPARE(form->Caption(), QString("demo.s"));
            QCOMPARE(form->SourceFileNameText(), Path("demo.s"));
        }
    }

    // Before: a Compile whose file could not be written stayed in neither mode, with Save
    // disabled when it came from simulation mode.
    void compileThatCannotWriteEndsInEditMode_data() {
        QTest::addColumn<bool>("untitled");
        QTest::addColumn<bool>("fromSimulation");
        QTest::newRow("HEX file") << false << false;
        QTest::newRow("HEX file, from simulation mode") << false << true;
        QTest::newRow("untitled source") << true << false;
    }
    void compileThatCannotWriteEndsInEditMode() {
        QFETCH(bool, untitled);
        QFETCH(bool, fromSimulation);
        const QString folder = UnwritableFolder();
        if (folder.isEmpty()) QSKIP("no folder here that this user cannot write");
        if (fromSimulation) {
            OpenDemo();
            QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
            QVERIFY(form->ListBox1->isVisible());
        }
        DialogAnswers answers;
        if (untitled) {
            SetText("        ORG\r\n        INX A\r\n");
            answers.Then(TypeFileName(folder + "/prog.s")).Then(Click(QMessageBox::Ok));
        } else {
            // The name stays where the source came from; only the folder changes.
            form->SetSourceFile((folder + "/prog.s").toStdString());
            SetText("        ORG\r\n        INX A\r\n");
            answers.Then(Click(QMessageBox::Ok));
        }
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QVERIFY2(answers.Seen.last().startsWith("The folder " + folder + " cannot be written"),
                 qPrintable(answers.Seen.join(" | ")));
        QVERIFY(answers.Seen.last().contains("use Save As"));
        QVERIFY(form->Controls().EditButton1->isChecked());
        QVERIFY(form->Memo1->isVisible() && !form->ListBox1->isVisible());
        QVERIFY(form->Menus().Save1->isEnabled() && form->Menus().New1->isEnabled());
        QVERIFY(!form->Controls().RunButton1->isEnabled());
        // The text can still be saved elsewhere.
        answers.Then(TypeFileName(Path("saved.s")));
        form->Menus().SaveAs1->trigger();
        QCOMPARE(ReadBytes(Path("saved.s")), QByteArray("        ORG\r\n        INX A\r\n"));
        QVERIFY(answers.Unexpected.isEmpty());
    }

    // The HEX file that cannot be written after a good assembly is named; no line of the
    // source is marked or named as if it had failed.
    void compileWhoseHexFileCannotBeWrittenNamesTheFile() {
        OpenDemo();
        QVERIFY(QDir().mkpath(Path("demo.HEX"))); // a folder in the file's place
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Ok));
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QCOMPARE(answers.Seen, QStringList({"Cannot create file " + Path("demo.HEX")}));
        QCOMPARE(form->statusBar()->currentMessage(), "Cannot create file " + Path("demo.HEX"));
        QVERIFY(form->Controls().EditButton1->isChecked());
        QVERIFY(answers.Unexpected.isEmpty());
    }

    // Before: Ctrl+F9 showed the listing with "Edit mode" still down, New, Open and Save
    // enabled, and Save As offering a source file; a failed Compile after that showed
    // neither the editor nor the listing.
    void compileFromMenuEndsInTheModeOfTheButton() {
        OpenDemo();
        PressKey(form.get(), Qt::Key_F9, Qt::ControlModifier);
        QVERIFY(form->ListBox1->isVisible());
        QCOMPARE(form->Controls().CompileButton1->text(), QString("Simulation"));
        QVERIFY(form->Controls().CompileButton1->isChecked() &&
                !form->Controls().EditButton1->isChecked());
        QVERIFY(!form->Menus().New1->isEnabled() && !form->Menus().Open1->isEnabled() &&
                !form->Menus().Save1->isEnabled());
        QVERIFY(form->Controls().RunButton1->isEnabled() &&
                form->Controls().StepButton1->isEnabled());
        DialogAnswers answers;
        QString title;
        answers.Then([&title](QWidget* w) {
            title = w->windowTitle();
            Cancel()(w);
        });
        form->Menus().SaveAs1->trigger();
        QCOMPARE(title, QString("Save Listing As"));
        // A failed Compile keeps the mode and its panes (an error in the included file
        // is reported once for each level).
        WriteBytes(Path("defs.s"), " BAD\r\n");
        answers.Then(Click(QMessageBox::Ok)).Then(Click(QMessageBox::Ok));
        PressKey(form.get(), Qt::Key_F9, Qt::ControlModifier);
        QVERIFY(form->ListBox1->isVisible() && !form->Memo1->isVisible());
        QVERIFY(form->Controls().CompileButton1->isChecked());
    }

    void pressingTheDownButtonRunsItsCommandAgain() {
        OpenDemo();
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        form->SetRegister(0, 77);
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton); // assembles again
        QVERIFY(form->Controls().CompileButton1->isChecked());
        QCOMPARE(Cell(form->Grids().RegGrid1, 0, 1), QString("0"));
        QTest::mouseClick(form->Controls().EditButton1, Qt::LeftButton);
        QVERIFY(form->Memo1->isVisible());
        QTest::mouseClick(form->Controls().EditButton1, Qt::LeftButton); // edit mode again
        QVERIFY(form->Controls().EditButton1->isChecked() && form->Memo1->isVisible());
    }

    void compileUntitledCancelledEndsInEditMode() {
        QTest::keyClicks(form->Memo1, "        ORG");
        DialogAnswers answers;
        answers.Then(Cancel());
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QCOMPARE(answers.Seen, QStringList({"SaveDialog1"}));
        QVERIFY(form->Controls().EditButton1->isChecked());
        QVERIFY(!form->Controls().CompileButton1->isChecked());
        QVERIFY(form->Memo1->isVisible());
        QCOMPARE(form->MachineState().CodeSize, 0);
        QVERIFY(form->ListingLines().empty());
    }

    void compileUntitledSavesThenAssembles() {
        QTest::keyClicks(form->Memo1, "        ORG");
        DialogAnswers answers;
        answers.Then(TypeFileName(Path("first")));
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QCOMPARE(ReadBytes(Path("first.s")), QByteArray("        ORG"));
        QCOMPARE(form->Caption(), QString("first.s"));
        QVERIFY(QFile::exists(Path("first.HEX")));
        QVERIFY(form->ListBox1->isVisible());
    }

    void errorInIncludedFileIsReportedTwice() {
        WriteBytes(Path("main.s"), "        ORG\r\n        CLX A\r\n        INCLUDE defs.s\r\n"
                                   "        INX A\r\n");
        WriteBytes(Path("defs.s"), "; helpers\r\n        LDX A,MISSING\r\n");
        OpenFile(Path("main.s"));
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Ok)).Then(Click(QMessageBox::Ok));
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QCOMPARE(answers.Seen, QStringList({"Error: Unknown Symbol", "Error: Unknown Symbol"}));
        QVERIFY(answers.Unexpected.isEmpty());
        // The top-level INCLUDE line is selected; the status bar names the real place.
        // From the statement on: typing over it keeps the indent.
        QCOMPARE(form->Memo().SelStart(), 36);
        QCOMPARE(form->Memo().SelLength(), 14);
        QCOMPARE(form->statusBar()->currentMessage(), QString("defs.s line 2: Unknown Symbol"));
        QVERIFY(form->Controls().EditButton1->isChecked());
        QVERIFY(form->Memo1->isVisible());
        QVERIFY(!QFile::exists(Path("main.HEX")));
    }

    void errorOnFirstLineLeavesTheListingEmpty() {
        WriteBytes(Path("bad.s"), "        FOO A\r\n        ORG\r\n");
        OpenFile(Path("bad.s"));
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Ok));
        PressKey(form.get(), Qt::Key_F9, Qt::ControlModifier);
        QCOMPARE(answers.Seen, QStringList({"Error: Unknown Command"}));
        // The selection starts after the eight spaces of indent and covers "FOO A", five
        // characters. The ORG after it is not reached, so no listing line exists.
        QCOMPARE(form->Memo().SelStart(), 8);
        QCOMPARE(form->Memo().SelLength(), 5);
        QVERIFY(form->ListingLines().empty());
        QCOMPARE(form->statusBar()->currentMessage(), QString("bad.s line 1: Unknown Command"));
    }

    // Before: a failed Compile in simulation mode left RUN and STEP enabled on the new
    // text's first bytes with the old program's listing and R0; in Edit mode the memory
    // view showed half-assembled bytes.
    void failedCompileChangesNothingOfTheLoadedProgram() {
        OpenDemo();
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        const machine::Machine before = form->MachineState();
        const std::vector<std::string> listing = form->ListingLines();
        form->Memo().SetText("        LDX B,5\r\n        ADX NOWHERE\r\n");
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Ok));
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QCOMPARE(answers.Seen, QStringList({"Error: Unknown Symbol"}));
        QVERIFY(form->ListBox1->isVisible()); // the mode is unchanged, and so are its buttons
        QCOMPARE(form->Controls().CompileButton1->text(), QString("Simulation"));
        QVERIFY(form->Controls().CompileButton1->isChecked() &&
                !form->Controls().EditButton1->isChecked());
        QVERIFY(form->MachineState().CodeMemory == before.CodeMemory);
        QCOMPARE(form->MachineState().CodeSize, before.CodeSize);
        QVERIFY(form->ListingLines() == listing);
        // STEP runs the loaded program: the LDX A at address 1.
        QTest::mouseClick(form->Controls().StepButton1, Qt::LeftButton);
        QTRY_VERIFY(!form->RunActive());
        QCOMPARE(form->MachineState().Regs[1], uint16_t{0x11});
        // In Edit mode too.
        QTest::mouseClick(form->Controls().EditButton1, Qt::LeftButton);
        answers.Then(Click(QMessageBox::Ok));
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QVERIFY(form->Controls().EditButton1->isChecked() && form->Memo1->isVisible());
        QVERIFY(form->MachineState().CodeMemory == before.CodeMemory);
    }

    void textWithoutCodeEndsQuietly() {
        WriteBytes(Path("equ.s"), "; names only\r\nTEN     EQU 10\r\n");
        OpenFile(Path("equ.s"));
        DialogAnswers answers;
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QTest::qWait(20);
        QVERIFY(answers.Unexpected.isEmpty());
        QVERIFY(form->Controls().EditButton1->isChecked());
        QVERIFY(form->Memo1->isVisible());
        QVERIFY(!QFile::exists(Path("equ.HEX")));
    }

    void includeLoopIsReportedNotFollowed() {
        WriteBytes(Path("loop.s"), "        ORG\r\n        INCLUDE loop.s\r\n");
        OpenFile(Path("loop.s"));
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Ok));
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QCOMPARE(answers.Seen.size(), 1);
        QVERIFY(answers.Seen[0].startsWith("Error: "));
        QCOMPARE(form->Memo().SelStart(), 21);
        QVERIFY(form->Controls().EditButton1->isChecked());
    }

    void showCurrentLine_data() {
        QTest::addColumn<int>("r0");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("expected");
        // demo.s: CodeSize 13; the MLT at 12 is listing line 10; the sentinel is 11.
        QTest::newRow("start") << 0 << -1 << 1;
        QTest::newRow("wrapped program counter fetches address 0") << 0xFFFF << 5 << 0;
        QTest::newRow("after the last instruction: beyond the listing") << 12 << 5 << -1;
        QTest::newRow("inside an LDX value: line 0") << 1 << 5 << 0;
        QTest::newRow("beyond CodeSize: unchanged") << 13 << 5 << 5;
        QTest::newRow("far beyond: unchanged") << 4000 << 3 << 3;
    }
    void showCurrentLine() {
        QFETCH(int, r0);
        QFETCH(int, before);
        OpenDemo();
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        form->SetListBox1ItemIndex(before);
        form->SetRegister(0, static_cast<uint16_t>(r0));
        form->ShowCurrentLine();
        QTEST(form->ListBox1ItemIndex(), "expected");
    }

    void lastCodeLineFollowedByATextLineIsHighlighted() {
        WriteBytes(Path("tail.s"), "        ORG\r\n        INX A\r\n; end\r\n");
        OpenFile(Path("tail.s"));
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        form->SetRegister(0, 1); // INX A at address 1 has run
        form->ShowCurrentLine();
        QCOMPARE(form->ListBox1ItemIndex(), 2);
    }

    void helpOpensContentsAndAbout() {
        PressKey(form.get(), Qt::Key_F1);
        auto* help = form->findChild<ui::HelpWindow*>("HelpWindow1");
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        QCOMPARE(help->Browser()->source(), QUrl("qrc:/help/index.html"));
        const QString contents = help->Browser()->toHtml();
        for (const char* page : {"statements.html", "operands.html", "directives.html",
                                 "machine.html", "simulator.html", "connection.html", "about.html"})
            QVERIFY2(contents.contains(page), page);
        QVERIFY(help->Browser()->toPlainText().contains("Connection window and upload"));
        form->Menus().About1->trigger();
        QCOMPARE(help->Browser()->source(), QUrl("qrc:/help/about.html"));
        QVERIFY(help->Browser()->toPlainText().contains("Brimsel"));
    }

    void everyHelpPageLinkedFromContentsExists() {
        QDir pages(":/help");
        // Goes through the pages built into the program as resources, so a page added later is
        // checked without a change here.
        for (const QString& page : pages.entryList({"*.html"})) {
            QFile f(":/help/" + page);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            QVERIFY2(html.contains("<title>"), qPrintable(page));
            // Every link to another page names a page that is there (the Connection
            // window's page comes with that window).
            static const QRegularExpression link("href=\"([a-z_]+\\.html)");
            // The pattern captures up to ".html" and so leaves out an anchor such as "#name" after
            // it. Links with capitals, digits or a scheme in front do not match and are not looked
            // up.
            for (auto m = link.globalMatch(html); m.hasNext();) {
                const QString target = m.next().captured(1);
                if (target == "connection.html") continue;
                QVERIFY2(QFile::exists(":/help/" + target), qPrintable(page + " -> " + target));
            }
        }
    }

    void connectShowsTheConnectionWindow() {
        form->Menus().Connect1->trigger(); // nothing set: nothing happens
        QWidget connection;
        connection.setWindowTitle("Connection");
        form->SetConnectionWindow(&connection);
        form->Menus().Connect1->trigger();
        QVERIFY(connection.isVisible());
        QVERIFY(form->close());
        QVERIFY(!connection.isVisible()); // the other windows go with the main window
        form->SetConnectionWindow(nullptr);
    }
};

// The class with Q_OBJECT is defined in this .cpp and not in a header, so the moc output has to be
// included after it for the slots to be found.
BRIMSEL_UI_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
