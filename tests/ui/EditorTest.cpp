// The editor and the window's desktop conventions as a user meets them: the gutter
// with line numbers and the marks of a failed Compile, the caret's place in the status
// bar, highlighting by the assembler's rules, indentation, comments, zoom, F3, the
// title's "*", UTF-8 and Latin-1 files byte for byte, dropped files, recent files, the
// command line and the settings kept between sessions.

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <memory>

#include "UiTestSupport.h"
#include "ui/Unit1.h"
#include "ui/app/Settings.h"
#include "ui/editor/FindReplaceDialog.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/Search.h"
#include "ui/editor/SourceEdit.h"
#include "ui/editor/SyntaxHighlighter.h"
#include "ui/simulator/RunPanel.h"
#include "ui/simulator/SimulatorControls.h"

using namespace uitest;
using ui::TForm1;
using ui::TokenKind;

// Makes the token list known to Qt's meta-type system, so that addColumn and QFETCH in
// classifyLine can carry it inside a QVariant. The macro has to stand at global scope, outside the
// class.
Q_DECLARE_METATYPE(std::vector<ui::Token>)

class EditorTest : public QObject {
    Q_OBJECT

  private:
    // The window under test. Reopen puts another window in its place in the middle of a test, so a
    // pointer taken from it earlier (a dock, the editor, an action) dangles afterwards; look such
    // parts up again through form.
    std::unique_ptr<TForm1> form;
    // The folder for the test's files. Path() dereferences it, so it can be used between init()
    // and cleanup() and not outside them.
    std::unique_ptr<QTemporaryDir> dir;

    QString Path(const QString& name) const { return dir->filePath(name); }
    std::string Text() const { return form->Memo().Text(); }
    void OpenFile(const QString& path) { OpenThroughMenu(form.get(), path); }
    void Type(const QString& text) { QTest::keyClicks(form->Memo1, text); }
    // Sends the key straight to the editor widget. The menu shortcuts in these tests go through
    // PressKey on the window instead.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(form->Memo1, static_cast<Qt::Key>(key), mods);
    }
    QString CaretText() const {
        return form->statusBar()->findChild<QLabel*>("CaretLabel")->text();
    }
    // The source as a file, opened and compiled: the listing is shown.
    void CompileText(const char* source) {
        // The text goes through a real file, so the Compile has a source name and a folder;
        // utf8TextAssemblesFromItsBytes finds its HEX file beside the source in the same way.
        WriteBytes(Path("p.s"), source);
        OpenFile(Path("p.s"));
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        // A failing QVERIFY returns from this helper and marks the test as failed, but the calling
        // test goes on with its next line.
        QVERIFY(form->ListBox1->isVisible());
    }
    // The wheel turned by notches while Ctrl is held.
    static void CtrlWheel(QWidget* target, int notches) {
        const QPointF at(10, 10);
        // Qt counts 120 units of angle for one notch, so 2 notches give 240 and -3 give -360, a
        // turn the other way.
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once and leaves the event with the caller, so the zoom can be
        // checked on the next line and the event may live on the stack.
        QApplication::sendEvent(target, &wheel);
    }
    // Closes the window and starts the next session's window as the program does.
    void Reopen() {
        // A modified text could bring up the question about saving, for which no answer is queued
        // here, and close() has to return true.
        form->Memo().SetModified(false);
        QVERIFY(form->close());
        // The new window is constructed while the closed one still exists; the assignment then
        // destroys the old one, and RestoreSettings runs after that. What a test expects to find
        // again must therefore be in the settings by then.
        form = std::make_unique<TForm1>();
        form->RestoreSettings();
        form->show();
        form->activateWindow();
        // Key presses sent as shortcuts need an active window, so the tests may go on typing as
        // soon as Reopen returns.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // Gives null for a name that no dock has; the callers use the result unchecked.
    QDockWidget* Dock(const char* name) const { return form->findChild<QDockWidget*>(name); }

  private slots:
    // Qt Test runs this before each test function and again for each data row. The settings are
    // cleared before the window is made, so zoom, docks, folders and recent files left by an
    // earlier test cannot reach it.
    void init() {
        ui::AppSettings().clear();
        OpenWindow(form, dir);
        form->Memo1->setFocus();
    }
    // Runs after a failed test too, so a test that returns early at a QVERIFY still has its window
    // and folder cleaned up.
    void cleanup() { CloseWindow(form, dir); }

    void classifyLine_data() {
        // The column names must match the variable names in the QFETCH calls of classifyLine, and
        // the columns must exist before the first row is added.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<std::vector<ui::Token>>("tokens");
        using K = TokenKind;
        const auto row = [](const char* name, const char* line, std::vector<ui::Token> t) {
            QTest::newRow(name) << QByteArray(line) << t;
        };
        // A token is start, length and kind, counted from 0. "LOOP:" is {0, 5} with its colon, LDX
        // starts at 6, A at 10 and 10 at 12; the blanks and the comma belong to no token. The
        // comment runs from 15 to the end of the line.
        row("label, mnemonic, registers, number, comment", "LOOP: LDX A,10 ; go",
            {{0, 5, K::Label},
             {6, 3, K::Mnemonic},
             {10, 1, K::Register},
             {12, 2, K::Number},
             {15, 4, K::Comment}});
        row("abbreviation and port", "        WR P3", {{8, 2, K::Mnemonic}, {11, 2, K::Register}});
        // A minus sign belongs to the number after it, a plus sign does not. The "+" at 12 lies
        // between the tokens {8, 4} and {13, 7}, while "-H'1F'" is one token of 6 characters
        // starting at 20.
        row("lower case, hex and binary forms", " ldx r2,0ffh+B'0101'-H'1F'",
            {{1, 3, K::Mnemonic},
             {5, 2, K::Register},
             {8, 4, K::Number},
             {13, 7, K::Number},
             {20, 6, K::Number}});
        row("suffixed binary and quoted decimal", "  LDX R1,0101B+D'99'",
            {{2, 3, K::Mnemonic}, {6, 2, K::Register}, {9, 5, K::Number}, {15, 5, K::Number}});
        row("EQU name and decimal", "SIZE EQU 5",
            {{0, 4, K::Label}, {5, 3, K::Directive}, {9, 1, K::Number}});
        row("DB with a name and a negative number", "  DB 1,-2,X",
            {{2, 2, K::Directive}, {5, 1, K::Number}, {7, 2, K::Number}, {10, 1, K::Name}});
        // The 5 gets no token at all, so an operand that the statement does not take stays
        // uncoloured. The MLT row below expects the same of R9.
        row("ORG takes no operand", "  ORG 5", {{2, 3, K::Directive}});
        row("INCLUDE names a file", "  INCLUDE defs.s ; x",
            {{2, 7, K::Directive}, {10, 6, K::String}, {17, 3, K::Comment}});
        row("quoted text that is no number", "  DB X'AB'",
            {{2, 2, K::Directive}, {5, 5, K::String}});
        // A hexadecimal number has to begin with a digit: 0ffh in the row above is a number, FFH
        // without the leading 0 is a name.
        row("FFH is a name, 12D too", "  ADX FFH", {{2, 3, K::Mnemonic}, {6, 3, K::Name}});
        // After a word that is no statement nothing is classified, not even the A that would be a
        // register elsewhere.
        row("unknown statement word", "  FOO A", {});
        // Column 1 decides before the word does: LDX there is a label of 3 characters, and the
        // rest of the line gets no tokens.
        row("a statement from column 1 is a name", "LDX A,1", {{0, 3, K::Label}});
        row("comment only", "; all of it", {{0, 11, K::Comment}});
        row("MLT ignores what follows", "  MLT R9", {{2, 3, K::Mnemonic}});
    }
    void classifyLine() {
        QFETCH(QByteArray, line);
        QFETCH(std::vector<ui::Token>, tokens);
        const auto got = ui::ClassifyLine(std::string_view(line.constData(), line.size()));
        QString shown;
        // The tokens found are written out as text for the failure message, in the same
        // {start,length,kind} order as the rows, with the kind as its number.
        for (const auto& t : got)
            shown += QString("{%1,%2,%3} ").arg(t.start).arg(t.length).arg(int(t.kind));
        QVERIFY2(got == tokens, qPrintable(shown));
    }

    void highlightingReachesTheEditor_data() {
        QTest::addColumn<int>("moreLines");
        // The two rows take the short and the long way of making the document; the checks are the
        // same for both, so the result may not depend on the way.
        QTest::newRow("short text") << 0;
        QTest::newRow("long text, made off the window's thread") << 30000;
    }
    void highlightingReachesTheEditor() {
        QFETCH(int, moreLines);
        std::string text = "START: INX A ; c";
        for (int i = 0; i < moreLines; ++i)
            text += "\r\n        INX A ; one more line";
        // The formats are read right after this call, with no turn of the event loop between, so
        // the highlighting of the first line must be complete when SetText returns, for the long
        // text too.
        form->Memo().SetText(text);
        QCOMPARE(form->Memo1->blockCount(), moreLines + 1);
        const QTextBlock block = form->Memo1->document()->firstBlock();
        const auto formats = block.layout()->formats();
        // Looks for the range that covers pos, its end excluded, and gives a default format where
        // none does. In "START: INX A ; c" position 0 lies in the label, 7 in INX, 11 on A and 14
        // in the comment.
        const auto formatAt = [&](int pos) {
            for (const auto& f : formats)
                if (pos >= f.start && pos < f.start + f.length) return f.format;
            return QTextCharFormat();
        };
        QVERIFY(formatAt(0).fontWeight() == QFont::Bold);               // label
        QVERIFY(formatAt(14).fontItalic());                             // comment
        QVERIFY(formatAt(7).foreground() != formatAt(11).foreground()); // mnemonic, register

        // A dark theme chosen while the program runs: the words take lighter colours.
        const QColor light = formatAt(7).foreground().color();
        // The palette change reaches the editor at once. The formats are fetched again below,
        // because the list taken before is a copy with the old colours.
        form->Memo1->setPalette(DarkPalette());
        const auto darkFormats = form->Memo1->document()->firstBlock().layout()->formats();
        QColor dark;
        for (const auto& f : darkFormats)
            if (7 >= f.start && 7 < f.start + f.length) dark = f.format.foreground().color();
        // Lightness runs from 0 to 255; the margin of 40 asks for a clearly lighter colour, not a
        // rounding difference.
        QVERIFY2(dark.lightness() > light.lightness() + 40,
                 qPrintable(light.name() + " " + dark.name()));
    }

    void gutterShowsLineNumbersAndCaretIsInTheStatusBar() {
        Type("ab");
        Key(Qt::Key_Return);
        Type("cde");
        // Line and column count from 1: with three characters typed on the second line the caret
        // stands before column 4.
        QCOMPARE(CaretText(), QString("Ln 2, Col 4"));
        QVERIFY(form->Memo1->Gutter()->isVisible());
        QVERIFY(form->Memo1->Gutter()->width() >= form->Memo1->GutterWidth());
        QVERIFY(form->Memo1->viewport()->geometry().left() >= form->Memo1->GutterWidth());
    }

    // Before: Return started the next line in column 1, which the assembler reads as a label.
    void returnKeepsTheIndentation() {
        Type("\tLDX A,1");
        Key(Qt::Key_Return);
        Type("INX A");
        Key(Qt::Key_Return);
        QCOMPARE(Text(), std::string("\tLDX A,1\r\n\tINX A\r\n\t"));
        form->Memo().SetText("    ORG");
        // "    ORG" has 7 characters, so this puts the caret at the end of the line, where Return
        // copies the four blanks.
        form->Memo().SetSel(7, 0);
        Key(Qt::Key_Return);
        Type("MLT");
        QCOMPARE(Text(), std::string("    ORG\r\n    MLT"));
        // Return at the start of a line moves it down unchanged: a label stays a label.
        form->Memo().SetText("  ORG\r\nL: MLT");
        form->Memo().SetSel(form->MemoLineIndex(1), 0);
        Key(Qt::Key_Return);
        QCOMPARE(Text(), std::string("  ORG\r\n\r\nL: MLT"));
    }

    void tabAndShiftTabIndentLinesAndCtrlSlashComments() {
        form->Memo().SetText("a\r\nb\r\nc");
        form->Memo().SetSel(0, 4); // "a", "b" and the start of no third line
        Key(Qt::Key_Tab);
        QCOMPARE(Text(), std::string("\ta\r\n\tb\r\nc"));
        // The selection must survive the Tab, since it is not set again: Shift+Tab acts on the
        // same two lines and takes one tab from each.
        Key(Qt::Key_Backtab);
        QCOMPARE(Text(), std::string("a\r\nb\r\nc"));
        form->Memo().SetSel(0, 0);
        Key(Qt::Key_Tab); // without a selection Tab types a tab
        QCOMPARE(Text(), std::string("\ta\r\nb\r\nc"));
        form->Memo().SetText("        x\r\n y");
        form->Memo().SetSel(0, 12);
        // One step back removes as many as eight leading blanks, or as many as there are: the
        // first line loses 8, the second its single one.
        Key(Qt::Key_Backtab);
        QCOMPARE(Text(), std::string("x\r\ny"));
        form->Memo().SetSel(0, 4);
        // The shortcut is a toggle over the selected lines. The first press puts ";" in column 1
        // of both, and the second, with the lines still selected, takes it away again.
        PressKey(form.get(), Qt::Key_Slash, Qt::ControlModifier);
        QCOMPARE(Text(), std::string(";x\r\n;y"));
        PressKey(form.get(), Qt::Key_Slash, Qt::ControlModifier);
        QCOMPARE(Text(), std::string("x\r\ny"));
    }

    void zoomChangesEditorAndListingTogetherAndIsRemembered() {
        const qreal normal = form->Memo1->font().pointSizeF();
        PressKey(form.get(), Qt::Key_Plus, Qt::ControlModifier);
        // Ctrl+= zooms in like Ctrl++, as on keyboards where the plus sign needs Shift. With the
        // press before it the zoom is 2, and one step is one point of font size.
        PressKey(form.get(), Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(form->Zoom(), 2);
        QCOMPARE(form->Memo1->font().pointSizeF(), normal + 2);
        QCOMPARE(form->ListBox1->font().pointSizeF(), normal + 2);
        PressKey(form.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(form->Zoom(), 1);
        CtrlWheel(form->Memo1->viewport(), 2);
        QCOMPARE(form->Zoom(), 3);
        // A new window restores it, with the geometry.
        form->resize(1000, 700);
        Reopen();
        QCOMPARE(form->Zoom(), 3);
        QCOMPARE(form->size(), QSize(1000, 700));
        PressKey(form.get(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(form->Zoom(), 0);
        // The size was noted in the first window, before any zoom. A window that started at zoom 3
        // must still know the unzoomed size to come back to it.
        QCOMPARE(form->Memo1->font().pointSizeF(), normal);
    }

    // Ctrl+wheel over the listing zooms it and the editor together, as over the editor.
    // The selected line stays selected, so F9 and Run to Cursor still act on it.
    void ctrlWheelOverTheListingZoomsBoth() {
        const qreal normal = form->Memo1->font().pointSizeF();
        CompileText("        ORG\r\n        INX A\r\n");
        form->SetListBox1ItemIndex(1);
        CtrlWheel(form->ListBox1->viewport(), 2);
        QCOMPARE(form->Zoom(), 2);
        QCOMPARE(form->ListBox1ItemIndex(), 1);
        QCOMPARE(form->ListBox1->font().pointSizeF(), normal + 2);
        QCOMPARE(form->Memo1->font().pointSizeF(), normal + 2);
        // Three notches back from 2 give -1: the zoom may go below the normal size.
        CtrlWheel(form->ListBox1->viewport(), -3);
        QCOMPARE(form->Zoom(), -1);
        QCOMPARE(form->Memo1->font().pointSizeF(), normal - 1);
    }

    // The docks come back where the last session left them, shown or hidden.
    void docksAreWhereTheLastSessionLeftThem() {
        // The settings are empty, so both docks start hidden and a trigger shows them. The same
        // trigger after the first Reopen hides the memory dock.
        form->Runs().ShowMemory1->trigger();
        form->Runs().ShowDevices1->trigger();
        // Where the user drags the device panel.
        form->addDockWidget(Qt::LeftDockWidgetArea, Dock("DevicesDock"));
        Reopen();
        QVERIFY(Dock("MemoryDock")->isVisible() && form->Runs().ShowMemory1->isChecked());
        QVERIFY(Dock("DevicesDock")->isVisible() && form->Runs().ShowDevices1->isChecked());
        QCOMPARE(form->dockWidgetArea(Dock("DevicesDock")), Qt::LeftDockWidgetArea);
        QCOMPARE(form->dockWidgetArea(Dock("MemoryDock")), Qt::BottomDockWidgetArea);
        form->Runs().ShowMemory1->trigger();
        Reopen();
        QVERIFY(!Dock("MemoryDock")->isVisible() && !form->Runs().ShowMemory1->isChecked());
        QVERIFY(Dock("DevicesDock")->isVisible());
        QCOMPARE(form->dockWidgetArea(Dock("DevicesDock")), Qt::LeftDockWidgetArea);
    }

    // The open and save dialogs start in the folder used last, also in the next session.
    void dialogsStartInTheFolderUsedLast() {
        QVERIFY(QDir(dir->path()).mkdir("work"));
        // The system's temporary folder may be reached through a symbolic link, so both sides of
        // the comparisons below are canonical paths.
        const QString work = QFileInfo(Path("work")).canonicalFilePath();
        Type("x");
        DialogAnswers answers;
        // An answer must be queued before the action that opens the dialog, because the trigger
        // returns after the dialog has closed.
        answers.Then(TypeFileName(Path("work/first.s")));
        form->Menus().SaveAs1->trigger();
        QCOMPARE(ReadBytes(Path("work/first.s")), QByteArray("x"));
        Reopen();
        QString openIn, saveIn;
        answers.Then(CancelNotingFolder(&openIn));
        PressKey(form.get(), Qt::Key_O, Qt::ControlModifier);
        Type("y");
        answers.Then(CancelNotingFolder(&saveIn));
        form->Menus().SaveAs1->trigger();
        QCOMPARE(answers.Seen, QStringList({"SaveDialog1", "OpenDialog1", "SaveDialog1"}));
        // No file was ever opened here, yet the open dialog starts where Save As wrote: the two
        // dialogs share one remembered folder.
        QCOMPARE(QFileInfo(openIn).canonicalFilePath(), work);
        QCOMPARE(QFileInfo(saveIn).canonicalFilePath(), work);
    }

    // A long file opened over a changed text (its document made off the window's
    // thread): all of it, not modified, no undo back into the text before, and it takes
    // edits.
    void longFileOpensWholeAndUnmodified() {
        std::string bytes;
        for (int i = 0; i < 20000; ++i)
            bytes += "L" + std::to_string(i) + ":  INX A ; gr\xfc\xdf\r\n";
        // The bytes fc and df are Latin-1 letters and no valid UTF-8, so the text must be kept as
        // Latin-1 to come back unchanged.
        WriteBytes(Path("long.s"), QByteArray::fromStdString(bytes));
        Type("x");
        QVERIFY(form->isWindowModified());
        DialogAnswers answers;
        // No gives up the typed "x", then the file name is entered. Pending() is 0 afterwards if
        // both dialogs really came.
        answers.Then(Click(QMessageBox::No)).Then(TypeFileName(Path("long.s")));
        PressKey(form.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(answers.Pending(), 0);
        QCOMPARE(Text(), bytes);
        // Each of the 20000 lines ends with CR LF, so an empty last line follows them and makes
        // 20001 blocks.
        QCOMPARE(form->Memo1->blockCount(), 20001);
        QVERIFY(!form->isWindowModified());
        QVERIFY(!form->Memo1->document()->isUndoAvailable());
        QCOMPARE(CaretText(), QString("Ln 1, Col 1"));
        Key(Qt::Key_End);
        Type("y");
        QVERIFY(form->isWindowModified());
        QVERIFY(form->Memo().Text().starts_with("L0:  INX A ; gr\xfc\xdfy\r\nL1:"));
    }

    void failedCompileMarksTheLineUntilItIsEdited() {
        form->SetSourceFile(Path("bad.s").toStdString());
        form->Memo().SetText("        ORG\r\n        FOO A\r\n        MLT");
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::Ok));
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QCOMPARE(answers.Seen, QStringList({"Error: Unknown Command"}));
        QVERIFY(form->Memo1->HasMark(1, ui::SourceEdit::MarkKind::Error));
        QCOMPARE(form->Memo1->MarkText(1), QString("bad.s line 2: Unknown Command"));
        QCOMPARE(form->statusBar()->currentMessage(), QString("bad.s line 2: Unknown Command"));
        // Editing another line keeps it; editing that line takes it away.
        form->Memo().SetSel(0, 0);
        Type(";");
        QVERIFY(form->Memo1->HasMark(1, ui::SourceEdit::MarkKind::Error));
        // A line put in above moves the mark down with its line.
        form->Memo().SetSel(0, 0);
        Key(Qt::Key_Return);
        QVERIFY(form->Memo1->HasMark(2, ui::SourceEdit::MarkKind::Error));
        QVERIFY(!form->Memo1->HasMark(1, ui::SourceEdit::MarkKind::Error));
        QCOMPARE(form->Memo1->MarkText(2), QString("bad.s line 2: Unknown Command"));
        Key(Qt::Key_Backspace);
        // Skips the 8 blanks of the second line and selects FOO; the first letter typed replaces
        // it, and that edit removes the mark.
        form->Memo().SetSel(form->MemoLineIndex(1) + 8, 3);
        Type("INX");
        QVERIFY(!form->Memo1->HasMark(1, ui::SourceEdit::MarkKind::Error));
    }

    // Warnings mark their lines without a message box and never stop the Compile.
    void warningsAreMarkedWithoutAQuestion() {
        WriteBytes(Path("w.s"),
                   "        ORG\r\nLOOP:   INX A\r\n        DB 300\r\n        BNX LOOP\r\n");
        OpenFile(Path("w.s"));
        DialogAnswers answers;
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QVERIFY(form->ListBox1->isVisible());
        // No answer was queued, so a message box would have been noted here as unexpected.
        QVERIFY(answers.Unexpected.isEmpty());
        QVERIFY2(form->statusBar()->currentMessage().contains(
                     "2 warnings, first: w.s line 3: Warning: DB value 300"),
                 qPrintable(form->statusBar()->currentMessage()));
        // The Compile left the listing on show; the checks of marks, caret and gutter need the
        // editor back.
        QTest::mouseClick(form->Controls().EditButton1, Qt::LeftButton);
        QVERIFY(form->Memo1->HasMark(2, ui::SourceEdit::MarkKind::Warning));
        QVERIFY(form->Memo1->HasMark(3, ui::SourceEdit::MarkKind::Warning));
        QVERIFY(!form->Memo1->HasMark(1, ui::SourceEdit::MarkKind::Warning));
        QVERIFY(form->Memo1->MarkText(3).startsWith("w.s line 4: Warning: register operand LOOP"));
        // The caret on a marked line shows its text in the status bar.
        form->Memo().SetSel(form->MemoLineIndex(3), 0);
        QVERIFY(form->statusBar()->currentMessage().startsWith("w.s line 4: Warning:"));
        // The mouse resting on a line's mark in the gutter shows its text.
        const auto hover = [&](int line) {
            QWidget* gutter = form->Memo1->Gutter();
            const QTextCursor at(form->Memo1->document()->findBlockByNumber(line));
            const QPoint pos(gutter->width() / 2, form->Memo1->cursorRect(at).center().y());
            // A tool tip event is built by hand at the height of the line's caret and sent
            // directly, so the test need not wait for the mouse to rest. QToolTip::text() then
            // gives the text on show.
            QHelpEvent help(QEvent::ToolTip, pos, gutter->mapToGlobal(pos));
            QApplication::sendEvent(gutter, &help);
            return QToolTip::text();
        };
        QVERIFY2(hover(2).startsWith("w.s line 3: Warning: DB value 300"), qPrintable(hover(2)));
        QVERIFY2(hover(3).startsWith("w.s line 4: Warning: register operand LOOP"),
                 qPrintable(hover(3)));
    }

    void titleShowsAStarWhileModified() {
        WriteBytes(Path("t.s"), "x");
        OpenFile(Path("t.s"));
        // The title is read from the QWindow, as the window system gets it. The widget's
        // windowTitle() would still contain Qt's "[*]" placeholder where one is used.
        QCOMPARE(form->windowHandle()->title(), QString("t.s"));
        Type("y");
        QCOMPARE(form->windowHandle()->title(), QString("t.s*"));
        QCOMPARE(form->Caption(), QString("t.s"));
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(form->windowHandle()->title(), QString("t.s"));
    }

    void f3FindsNextAndPreviousAndWrapsOnce() {
        form->Memo().SetText("ab ab ab");
        PressKey(form.get(), Qt::Key_F, Qt::ControlModifier);
        auto* edit = form->Searching().FindDialog()->findChild<QLineEdit*>("FindText1");
        edit->setText("ab");
        // The dialog keeps its search text while hidden; the main window must be active again for
        // F3 to reach it.
        form->Searching().FindDialog()->hide();
        form->activateWindow();
        form->Memo().SetSel(0, 0);
        PressKey(form.get(), Qt::Key_F3); // a match at the caret
        QCOMPARE(form->Memo().SelStart(), 0);
        QCOMPARE(form->Memo().SelLength(), 2);
        // The match at 0 is now selected, so the search goes on behind it. The matches lie at 0, 3
        // and 6, and one more F3 after 6 wraps to 0.
        PressKey(form.get(), Qt::Key_F3);
        QCOMPARE(form->Memo().SelStart(), 3);
        PressKey(form.get(), Qt::Key_F3);
        QCOMPARE(form->Memo().SelStart(), 6);
        PressKey(form.get(), Qt::Key_F3);
        QCOMPARE(form->Memo().SelStart(), 0);
        QVERIFY(form->statusBar()->currentMessage().contains("from the start"));
        PressKey(form.get(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(form->Memo().SelStart(), 6);
        QVERIFY(form->statusBar()->currentMessage().contains("from the end"));
        PressKey(form.get(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(form->Memo().SelStart(), 3);
        QCOMPARE(form->Memo().SelLength(), 2);
        edit->setText("zz");
        PressKey(form.get(), Qt::Key_F3);
        QCOMPARE(form->statusBar()->currentMessage(), QString("\"zz\" not found"));
    }

    void filesRoundTripByteForByte_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8") << QByteArray("; gr\xc3\xbc\xc3\x9f \xe2\x82\xac\r\n  ORG")
                               << QString::fromUtf8("; grüß €\n  ORG");
        QTest::newRow("Latin-1") << QByteArray("; gr\xfc\xdf\r\n  ORG")
                                 << QString::fromUtf8("; grüß\n  ORG");
        // The byte c3 opens a two-byte UTF-8 sequence, but 28 cannot continue it, so the whole
        // file is read as Latin-1: c3 is "Ã" and 28 is "(".
        QTest::newRow("invalid UTF-8 is Latin-1")
            << QByteArray("; \xc3\x28\r\n") << QString::fromUtf8("; Ã(\n");
        // The byte order mark stays in the text as the character U+FEFF; dropped on loading, it
        // would be missing from the saved file.
        QTest::newRow("UTF-8 with a byte order mark")
            << QByteArray("\xef\xbb\xbf; \xc3\xa4") << QChar(0xFEFF) + QString::fromUtf8("; ä");
    }
    void filesRoundTripByteForByte() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        WriteBytes(Path("enc.s"), bytes);
        OpenFile(Path("enc.s"));
        QCOMPARE(form->Memo1->toPlainText(), shown);
        QCOMPARE(QByteArray::fromStdString(Text()), bytes);
        // Typing a character and deleting it again sends the text through an edit before it is
        // saved; the bytes must still be the same.
        QTest::keyClick(form->Memo1, Qt::Key_End, Qt::ControlModifier);
        Type("x");
        Key(Qt::Key_Backspace);
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(Path("enc.s")), bytes);
    }

    // The assembler sees a UTF-8 file's own bytes: the HEX file is the same either way.
    void utf8TextAssemblesFromItsBytes() {
        WriteBytes(Path("u.s"), "; \xe2\x82\xac\r\n        ORG\r\n        INX A");
        OpenFile(Path("u.s"));
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QVERIFY(form->ListBox1->isVisible());
        QCOMPARE(form->ListingLines()[0], std::string("                ; \xe2\x82\xac"));
        // An Intel HEX record: 2 data bytes at address 0000, type 00, data 10 and 81. The bytes
        // add up to 93 hex, and the checksum 6D brings the sum to 100 hex, whose low byte is 0.
        QCOMPARE(ReadBytes(Path("u.HEX")).left(15), QByteArray(":0200000010816D"));
    }

    void typedCharacterBeyondLatin1IsTakenInAUtf8Text() {
        WriteBytes(Path("u.s"), "\xc3\xa4");
        OpenFile(Path("u.s"));
        QTest::keyClick(form->Memo1, Qt::Key_End);
        // The euro sign has no key code of its own in Qt's key clicks, so the event carries it as
        // text with an unknown key.
        QTest::sendKeyEvent(QTest::Click, form->Memo1, Qt::Key_unknown, QString::fromUtf8("€"),
                            Qt::NoModifier);
        PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(Path("u.s")), QByteArray("\xc3\xa4\xe2\x82\xac"));
    }

    // A file dropped on the window or on the editor replaces the text as Open does, after
    // the question; dropped in simulation mode, the editor comes back with it.
    void droppedFileOpensAfterTheQuestion_data() {
        QTest::addColumn<bool>("onEditor");
        QTest::newRow("on the window, in simulation mode") << false;
        QTest::newRow("on the editor") << true;
    }
    void droppedFileOpensAfterTheQuestion() {
        QFETCH(bool, onEditor);
        WriteBytes(Path("drop.s"), "dropped");
        if (!onEditor) CompileText("        ORG");
        form->Memo().SetText("edited");
        // Sets the modified state explicitly, since the question "Save Changes?" depends on it.
        form->Memo().SetModified(true);
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::No));
        QVERIFY(DropFile(onEditor ? form->Memo1->viewport() : static_cast<QWidget*>(form.get()),
                         Path("drop.s")));
        QCOMPARE(answers.Seen, QStringList({"Save Changes?"}));
        QCOMPARE(Text(), std::string("dropped"));
        QCOMPARE(form->Caption(), QString("drop.s"));
        QCOMPARE(form->SourceFileNameText(), Path("drop.s"));
        QVERIFY(!form->Memo().Modified());
        QVERIFY(form->Memo1->isVisible() && form->Controls().EditButton1->isChecked());
    }

    // Before: a dropped file that could not be read still ended simulation mode.
    void droppedFileThatCannotBeReadChangesNothing() {
        CompileText("        ORG");
        form->Memo().SetModified(true);
        const QString title = form->windowTitle();
        DialogAnswers answers;
        answers.Then(Click(QMessageBox::No)).Then(Click(QMessageBox::Ok));
        // On Linux this file exists and can be opened, but reading it from its start fails, so the
        // error comes after the question has been answered.
        QVERIFY(DropFile(form.get(), "/proc/self/mem"));
        QCOMPARE(answers.Seen, QStringList({"Save Changes?", "Cannot read file /proc/self/mem"}));
        QCOMPARE(Text(), std::string("        ORG"));
        // Answering No does not yet give up the changes: the text stays, and stays modified, until
        // the new file has been read.
        QVERIFY(form->Memo().Modified());
        QCOMPARE(form->windowTitle(), title);
        QCOMPARE(form->SourceFileNameText(), Path("p.s"));
        QVERIFY(form->ListBox1->isVisible() && !form->Memo1->isVisible());
        QVERIFY(form->Controls().CompileButton1->isChecked() &&
                !form->Controls().EditButton1->isChecked());
    }

    void recentFilesListTheLastOpenedFirst() {
        WriteBytes(Path("one.s"), "1");
        WriteBytes(Path("two.s"), "2");
        OpenFile(Path("one.s"));
        OpenFile(Path("two.s"));
        // The menu is never opened on screen, so its signal is sent by hand before the entries are
        // looked up.
        emit form->Menus().OpenRecent1->aboutToShow();
        auto* first = form->Menus().OpenRecent1->findChild<QAction*>("Recent1");
        auto* second = form->Menus().OpenRecent1->findChild<QAction*>("Recent2");
        QVERIFY(first != nullptr && second != nullptr);
        QVERIFY(first->text().endsWith("two.s"));
        second->trigger();
        QCOMPARE(Text(), std::string("1"));
        QCOMPARE(ui::AppSettings().value("files/recent").toStringList().value(0), Path("one.s"));
        // Nine names would result, so the oldest falls out and eight remain. A name already in the
        // list, as in the next line, moves to the front and does not appear twice.
        QCOMPARE(ui::WithRecent({"a", "b", "c", "d", "e", "f", "g", "h"}, "i").size(), 8);
        QCOMPARE(ui::WithRecent({"a", "b"}, "b"), QStringList({"b", "a"}));
    }

    void commandLineOffersHelpAndVersion() {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With Qt's offscreen platform the started program needs no display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(BRIMSEL_PROGRAM, {"--version"});
        QVERIFY(p.waitForFinished(20000));
        QVERIFY2(p.readAllStandardOutput().startsWith("Brimsel "), "no version");
        // The same QProcess may start again because waitForFinished has confirmed the end of the
        // first run.
        p.start(BRIMSEL_PROGRAM, {"--help"});
        QVERIFY(p.waitForFinished(20000));
        QVERIFY(p.readAllStandardOutput().contains("[FILE]"));
    }
};

BRIMSEL_UI_TEST_MAIN(EditorTest)
#include "EditorTest.moc"
