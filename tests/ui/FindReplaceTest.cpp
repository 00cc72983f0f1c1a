// Find and replace: the search with its one-bit folding, and the two dialogs driven
// through the menu keys and their buttons, in the editor and in the listing.

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include <memory>

#include "UiTestSupport.h"
#include "ui/Unit1.h"
#include "ui/editor/FindInText.h"
#include "ui/editor/FindReplaceDialog.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/Search.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingPane.h"
#include "ui/simulator/SimulatorControls.h"

using namespace uitest;
using ui::FindInText;
using ui::TForm1;

// Qt Test runs the private slots as tests, with init() and cleanup() around each data row, so no
// row sees the text or search state of another. A slot ending in _data supplies the rows for the
// slot of the same name. Many tests follow SearchPosition(): -1 just after a dialog is opened,
// then the 1-based hit in the editor or the 0-based row in the listing. A failed editor search
// leaves 0.
class FindReplaceTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;

    std::string Text() const { return form->Memo().Text(); }
    // Types into a dialog's field as the user does.
    static void Type(QWidget* dialog, const char* field, const QString& text) {
        auto* edit = dialog->findChild<QLineEdit*>(field);
        // Guards the uses of edit below. QVERIFY returns from this helper alone; the failure is
        // recorded, but the calling test goes on.
        QVERIFY(edit != nullptr);
        // The dialogs keep their text between openings, so the old text is selected for the new
        // one to overwrite. An empty text sends no keys and leaves the field as it was.
        edit->selectAll();
        bool ascii = true;
        // Codes 32 to 127 are typed as keys. A line break, a NUL or a euro sign makes the whole
        // text go through insert(), which replaces the selection too.
        for (const QChar c : text)
            ascii = ascii && c.unicode() >= 32 && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text); // as an input method or a paste would
    }
    // Finds the button by object name and sends a real mouse click, so the test takes the user's
    // path and a disabled button would not react.
    static void Press(QWidget* dialog, const char* button) {
        auto* b = dialog->findChild<QPushButton*>(button);
        QVERIFY(b != nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Opening by Ctrl+F also restarts the search, so a test that wants to continue one must keep
    // the returned pointer and not call this again. Tests still use that pointer after the dialog
    // has closed, which relies on closing to hide the dialog and not delete it.
    QWidget* OpenFind(const QString& text) {
        PressKey(form.get(), Qt::Key_F, Qt::ControlModifier);
        Type(form->Searching().FindDialog(), "FindText1", text);
        return form->Searching().FindDialog();
    }
    // Both dialogs name their search field FindText1, so the lookup has to start from the right
    // dialog.
    QWidget* OpenReplace(const QString& find, const QString& replacement) {
        PressKey(form.get(), Qt::Key_G, Qt::ControlModifier);
        Type(form->Searching().ReplaceDialog(), "FindText1", find);
        Type(form->Searching().ReplaceDialog(), "ReplaceText1", replacement);
        return form->Searching().ReplaceDialog();
    }
    // The path is set before the click so that the source is named inside the temporary directory.
    // A visible ListBox1 is the sign that the listing is now shown, and from then on Find Next
    // searches the listing instead of the editor.
    void Compile(const char* source) {
        form->SetSourceFile(dir->filePath("prog.s").toStdString());
        form->Memo().SetText(source);
        QTest::mouseClick(form->Controls().CompileButton1, Qt::LeftButton);
        QVERIFY(form->ListBox1->isVisible());
    }
    QString Status() const { return form->statusBar()->currentMessage(); }
    // Activation is asynchronous in the window system, so this waits for it. A shortcut sent while
    // a dialog is still the active window might not reach the main window's menu.
    void FocusMainWindow() {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

  private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() {
        form->Memo().SetModified(false);
        // The form goes before the directory, since its source path may lie in there. Left to the
        // members' own destruction, dir would go first, being declared last.
        form.reset();
        dir.reset();
    }

    // Both start and hit count characters from 1, and hit 0 means not found. Searching "hello" for
    // "l" gives 3 from position 1 and 4 from position 4, as the start position itself can match.
    void findInText_data() {
        QTest::addColumn<QByteArray>("search");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("hit");
        const auto row = [](const char* name, QByteArray s, QByteArray t, int b, int p) {
            QTest::newRow(name) << s << t << b << p;
        };
        row("lower finds upper", "ab", "xAB", 1, 2);
        row("upper finds lower", "AB", "xab", 1, 2);
        row("at the start position", "a", "aa", 2, 2);
        // Positions below 1 and beyond the last character are no error; they find nothing, even
        // though the text holds the character. The same goes for an empty search text.
        row("start 0", "a", "aa", 0, 0);
        row("start -1", "a", "aa", -1, 0);
        row("start beyond the text", "a", "aa", 3, 0);
        row("empty search", "", "aa", 1, 0);
        row("empty text", "a", "", 1, 0);
        row("never past the end", "ac", "xab", 1, 0);
        row("whole text", "xab", "xab", 1, 1);
        // Before: folding bit 5 of every character made these match.
        row("hyphen is not CR", "-", "a\r-", 1, 3);
        // The pairs in these rows differ in bit 5 (0x20) alone, like "a" and "A": "-" is 0x2D and
        // CR is 0x0D, "*" is 0x2A and LF is 0x0A. Folding must therefore depend on the character
        // being a letter.
        row("hyphen asterisk is not CR LF", "-*", "ab\r\ncd", 1, 0);
        row(") is not TAB", ")", "f\t(x)", 1, 5);
        row("* is not LF", "*", "a\nb", 1, 0);
        row("backslash is not bar", "\\", "a|b", 1, 0);
        row("digits are not codes 16 to 25", "\x10\x19", "x09", 1, 0);
        // The length is given because a QByteArray made from the pointer alone would end at the
        // NUL and be empty, which tests another case.
        row("NUL is not blank", QByteArray("\0", 1), "a b", 1, 0);
        row("@ is not grave", "`", "a@b", 1, 0);
        row("Latin-1 letters fold", "\xe9", "caf\xc9", 1, 4);
        row("Latin-1 upper finds lower", "\xc0\xde", "x\xe0\xfe", 1, 2);
        // 0xD7 and 0xF7 lie among the Latin-1 letters and differ in bit 5 like a letter pair, so a
        // plain range test from 0xC0 to 0xDE would fold them wrongly.
        row("multiplication is not division sign", "\xd7", "\xf7", 1, 0);
        row("Latin-1 symbols do not fold", "\xa9", "\x89", 1, 0);
        // "a" is 0x61, while "b", "c" and "d" are 0x62 to 0x64: letters too, but they differ in
        // bits other than bit 5.
        row("no fold across other bits", "a", "bcd", 1, 0);
        row("first of several", "l", "hello", 1, 3);
        row("next after a hit", "l", "hello", 4, 4);
    }
    void findInText() {
        QFETCH(QByteArray, search);
        QFETCH(QByteArray, text);
        QFETCH(int, start);
        // toStdString() keeps the length, so a search text holding a NUL arrives whole. QTEST
        // compares the result with the "hit" column of the row.
        QTEST(FindInText(search.toStdString(), text.toStdString(), start), "hit");
    }

    void findNextWalksThroughTheEditorThenCloses() {
        form->Memo().SetText("hello");
        QWidget* dialog = OpenFind("l");
        QVERIFY(dialog->isVisible());
        // Opening has not searched yet; -1 differs from the 0 that a failed search leaves.
        QCOMPARE(form->SearchPosition(), -1);
        Press(dialog, "FindNextButton1");
        QCOMPARE(form->SearchPosition(), 3);
        // The selection counts from 0 and the search position from 1, so hit 3 in "hello" is
        // selection start 2.
        QCOMPARE(form->Memo().SelStart(), 2);
        QCOMPARE(form->Memo().SelLength(), 1);
        // Return in the field has to act like the Find Next button: the second "l" is at 4.
        QTest::keyClick(dialog->findChild<QLineEdit*>("FindText1"), Qt::Key_Return);
        QCOMPARE(form->SearchPosition(), 4);
        QCOMPARE(form->Memo().SelStart(), 3);
        Press(dialog, "FindNextButton1");
        QCOMPARE(form->SearchPosition(), 0);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(Status(), QString("\"l\" not found")); // the dialog does not close in silence
        QCOMPARE(form->Memo().SelStart(), 3);           // the selection stays
        QCOMPARE(form->Memo().SelLength(), 1);
    }

    // A line break copied from another text and pasted with Ctrl+V into the find field,
    // LF or CR LF, matches the editor's CR LF.
    void lineBreakPastedIntoTheFindFieldMatchesCrLf_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("LF") << "A\nB";
        QTest::newRow("CR LF") << "A\r\nB";
    }
    void lineBreakPastedIntoTheFindFieldMatchesCrLf() {
        QFETCH(QString, clipboard);
        form->Memo().SetText("xA\r\nBy");
        QApplication::clipboard()->setText(clipboard);
        PressKey(form.get(), Qt::Key_F, Qt::ControlModifier);
        auto* edit = form->Searching().FindDialog()->findChild<QLineEdit*>("FindText1");
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // The field keeps the line break exactly as pasted, so LF and CR LF have to be made equal
        // in the search, not in the field.
        QCOMPARE(edit->text(), clipboard);
        Press(form->Searching().FindDialog(), "FindNextButton1");
        QCOMPARE(form->Memo().SelStart(), 1);
        // "A", CR, LF and "B" are 4 characters in the editor, also when the clipboard text had 3.
        QCOMPARE(form->Memo().SelLength(), 4);
    }

    // Before: a line break pasted into the find text (LF) never matched the editor's CR LF.
    void aPastedLineBreakSelectsTheLineBreak() {
        form->Memo().SetText("ab\r\ncd\r\nef");
        QWidget* dialog = OpenReplace("\n", " ");
        Press(dialog, "FindNextButton1");
        QCOMPARE(form->Memo().SelStart(), 2);
        QCOMPARE(form->Memo().SelLength(), 2);
        PressKey(form.get(), Qt::Key_G, Qt::ControlModifier); // opening again starts over
        // Replaces the first line break, as the reopened search starts from the top. Without
        // reopening, Replace would take the next hit and change the second one.
        Press(dialog, "ReplaceButton1");
        QCOMPARE(Text(), std::string("ab cd\r\nef"));
        QVERIFY(form->Memo().Modified());
    }

    void replaceAll_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("status");
        const auto row = [](const char* name, QByteArray text, QString find, QString replacement,
                            QByteArray after, QString status) {
            QTest::newRow(name) << text << find << replacement << after << status;
        };
        row("x by y", "xxx", "x", "y", "yyy", "3 occurrence(s) replaced");
        // Before: each search began inside the inserted text, so this never ended.
        row("a by aa ends", "a-a\r\na", "a", "aa", "aa-aa\r\naa", "3 occurrence(s) replaced");
        row("replacement ends with the find text", "ab ab", "ab", "xab", "xab xab",
            "2 occurrence(s) replaced");
        // After the replacement the "a" of "xa" and the remaining "b" form a new "ab". The search
        // goes on behind the inserted text, so this one is neither replaced nor counted.
        row("replacement forms a hit with what follows", "abb", "ab", "xa", "xab",
            "1 occurrence(s) replaced");
        row("by nothing", "xax", "x", "", "a", "2 occurrence(s) replaced");
        // Case is folded for finding only; the replacement goes in as typed, whatever the case of
        // the hit was.
        row("folded, across lines", "Ld a\r\nLD b\r\nld c", "ld", "LDX", "LDX a\r\nLDX b\r\nLDX c",
            "3 occurrence(s) replaced");
        // A find text of one LF takes out both characters of a CR LF. If just the LF went, a CR
        // would stay before each comma.
        row("line breaks (LF from the clipboard)", "a\r\nb\r\nc", "\n", ",", "a,b,c",
            "2 occurrence(s) replaced");
        row("line breaks (CR LF)", "a\r\nb\r\nc", "b\r\n", "", "a\r\nc",
            "1 occurrence(s) replaced");
        // Before: "-" also matched every CR.
        row("hyphen, not CR", "a-\r\nb-", "-", "+", "a+\r\nb+", "2 occurrence(s) replaced");
        // Before: the dialog closed and nothing said that there was nothing to replace.
        row("no hit", "abc", "z", "y", "abc", "\"z\" not found");
    }
    void replaceAll() {
        QFETCH(QByteArray, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        form->Memo().SetText(text.toStdString());
        QWidget* dialog = OpenReplace(find, replacement);
        Press(dialog, "ReplaceAllButton1");
        QTEST(QByteArray::fromStdString(Text()), "after");
        QVERIFY(!dialog->isVisible());
        // Replace All closes the dialog and resets the position to 0 both with and without hits,
        // so the status text alone tells the two apart.
        QCOMPARE(form->SearchPosition(), 0);
        QTEST(Status(), "status");
    }

    // Before: a NUL in the replacement went into the text, and the saved file ended there.
    void replacementHoldingANulIsRefused_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Replace") << "ReplaceButton1";
        QTest::newRow("Replace All") << "ReplaceAllButton1";
    }
    void replacementHoldingANulIsRefused() {
        QFETCH(QString, button);
        form->Memo().SetText("a1 a2");
        // The NUL is added as a QChar, since a C string literal would end there and "c" would be
        // lost.
        QWidget* dialog = OpenReplace("a", QString("b") + QChar(0) + "c");
        // Proves that the field holds the NUL, so the refusal tested below cannot come from
        // something else in the input.
        QVERIFY(dialog->findChild<QLineEdit*>("ReplaceText1")->text().contains(QChar(0)));
        DialogAnswers answers;
        // The answer is queued before the press, because a modal message box would keep Press from
        // returning until it is answered.
        answers.Then(Click(QMessageBox::Ok));
        Press(dialog, qPrintable(button));
        QCOMPARE(answers.Seen.size(), 1);
        QVERIFY2(answers.Seen[0].startsWith("A NUL character cannot be stored"),
                 qPrintable(answers.Seen[0]));
        // The refusal comes before any change: neither the text nor the modified flag may differ,
        // for Replace as well as for Replace All.
        QCOMPARE(Text(), std::string("a1 a2"));
        QVERIFY(!form->Memo().Modified());
    }

    void replaceAllOnALargeTextIsOneStep() {
        std::string text;
        for (int i = 0; i < 20000; ++i)
            text += "        INX A\r\n";
        form->Memo().SetText(text);
        QWidget* dialog = OpenReplace("INX", "DEX");
        Press(dialog, "ReplaceAllButton1");
        QCOMPARE(Text().find("INX"), std::string::npos);
        // "INX" and "DEX" are equally long, so the size must stay at 20000 lines of 15 characters,
        // 300000 in all. A lost or doubled piece would show here.
        QCOMPARE(Text().size(), text.size());
        form->Memo1->undo(); // one editing step takes all of it back
        QCOMPARE(Text(), text);
    }

    void replaceAfterFindNextReplacesTheNextHit() {
        form->Memo().SetText("a1 a2 a3");
        QWidget* dialog = OpenReplace("a", "b");
        Press(dialog, "ReplaceButton1"); // just after opening: the first hit
        QCOMPARE(Text(), std::string("b1 a2 a3"));
        Press(dialog, "FindNextButton1");
        QCOMPARE(form->Memo().SelStart(), 3);
        // Replace searches on from the current position and does not act on the selection: with
        // "a2" selected at 3, it is "a3" that becomes "b3".
        Press(dialog, "ReplaceButton1"); // the hit after the one Find Next selected
        QCOMPARE(Text(), std::string("b1 a2 b3"));
        // After a hit Replace leaves the dialog open, unlike Replace All.
        QVERIFY(dialog->isVisible());
    }

    void reopeningRestartsTheSearch() {
        form->Memo().SetText("abab");
        QWidget* dialog = OpenFind("b");
        Press(dialog, "FindNextButton1");
        Press(dialog, "FindNextButton1");
        QCOMPARE(form->SearchPosition(), 4);
        FocusMainWindow();
        PressKey(form.get(), Qt::Key_F, Qt::ControlModifier);
        // Checked before the next search: the position is reset by opening the dialog, not by
        // pressing Find Next. The hits in "abab" are 2 and 4, so the search below must give 2
        // again.
        QCOMPARE(form->SearchPosition(), -1);
        QCOMPARE(form->Searching().FindDialog()->FindText(), QString("b")); // the text stays
        Press(dialog, "FindNextButton1");
        QCOMPARE(form->SearchPosition(), 2);
    }

    void findNextWalksThroughTheListing() {
        Compile("        ORG\r\n"
                "START:  LDX A,H'0F'+2 ; load\r\n"
                "COUNT   EQU 5\r\n"
                "        ADX COUNT\r\n"
                "        DB 1,2,3,4\r\n"
                "        DB 7,8\r\n"
                "\r\n"
                "        MLT");
        // Selects a row in the middle to show that a newly opened search ignores the selection:
        // the first row found below is 0, not 3.
        form->SetListBox1ItemIndex(2);
        QWidget* dialog = OpenFind("00"); // on every code line, most of them twice
        QList<int> found;
        for (int i = 0; i < 6; ++i) {
            Press(dialog, "FindNextButton1");
            found << form->ListBox1ItemIndex();
            // In the listing the position is the row index itself, so 0 is a hit on the first row
            // here and not a failure as in the editor.
            QCOMPARE(form->SearchPosition(), found.last());
        }
        // A row counts once even if it holds "00" twice. Rows 2 (the EQU line) and 6 (the blank
        // line) have no hit and are skipped.
        QCOMPARE(found, QList<int>({0, 1, 3, 4, 5, 7}));
        QVERIFY(dialog->isVisible());
        Press(dialog, "FindNextButton1"); // nothing further: closes, selection stays
        QVERIFY(!dialog->isVisible());
        QCOMPARE(Status(), QString("\"00\" not found"));
        QCOMPARE(form->ListBox1ItemIndex(), 7);
        // The listing has 8 rows, 0 to 7, and a search that runs out leaves the position one past
        // the last, where the editor would leave 0.
        QCOMPARE(form->SearchPosition(), 8);
    }

    void listingSearchGoesOnFromTheEditorPosition() {
        std::string source = "X       EQU 1\r\n";
        for (int i = 0; i < 20; ++i)
            source += "        INX A\r\n";
        form->Memo().SetText(source);
        QWidget* dialog = OpenFind("X");
        Press(dialog, "FindNextButton1");
        QCOMPARE(form->SearchPosition(), 1); // the editor's position 1
        // Compiled with the dialog still open, because opening it again would reset the position.
        // Editor and listing share that one number: character position 1 is then read as row 1, so
        // the search goes on at row 2 although row 1 holds an "X" as well.
        Compile(source.c_str());
        Press(dialog, "FindNextButton1");
        QCOMPARE(form->ListBox1ItemIndex(), 2); // the listing goes on after line index 1
        QCOMPARE(form->SearchPosition(), 2);
    }

    void replaceWorksOnTheEditorWhileTheListingIsShown() {
        FocusMainWindow();
        // The dialog has to be opened before compiling, since the Replace menu item is disabled
        // while the listing is shown, as checked below. A dialog already open goes on working on
        // the editor.
        QWidget* dialog = OpenReplace("INX", "DEX");
        Compile("        ORG\r\n        INX A\r\n");
        QVERIFY(!form->Menus().Replace1->isEnabled());
        Press(dialog, "ReplaceAllButton1");
        QCOMPARE(Text(), std::string("        ORG\r\n        DEX A\r\n"));
        QVERIFY(form->ListBox1->isVisible());
        // The listing still shows the text as it was compiled, "INX" and not "DEX". The first 16
        // characters of the row are cut off to compare the source part alone.
        QCOMPARE(form->ListingLines()[1].substr(16), std::string("        INX A"));
    }

    void searchTextBeyondLatin1FindsNothing() {
        form->Memo().SetText("abc");
        // The euro sign is U+20AC, above the Latin-1 limit of 0xFF, so no character of the text
        // can match it. It must still appear unchanged in the status message.
        QWidget* dialog = OpenFind(QString::fromUtf8("\xe2\x82\xac"));
        Press(dialog, "FindNextButton1");
        QCOMPARE(form->SearchPosition(), 0);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(Status(), QString::fromUtf8("\"\xe2\x82\xac\" not found"));
    }

    // Before: the dialogs opened at the top of the screen, over the main window's menus.
    void dialogOpensBesideTheWindowAndWhereItWasClosed() {
        const QRect area = form->screen()->availableGeometry();
        QWidget* dialog = OpenFind("x");
        // The menu bar is mapped to screen coordinates because frameGeometry() of a top-level
        // window is given in those.
        const QRect menus(form->menuBar()->mapToGlobal(QPoint(0, 0)), form->menuBar()->size());
        QVERIFY(!dialog->frameGeometry().intersects(menus));
        QVERIFY(area.contains(dialog->frameGeometry().topLeft()));
        // The place is taken relative to the available area, so it lies on the screen wherever
        // panels or a second monitor put the origin.
        dialog->move(area.left() + 150, area.top() + 120);
        Press(dialog, "CancelButton1");
        QVERIFY(!dialog->isVisible());
        FocusMainWindow();
        OpenFind("x");
        // move() and pos() both refer to the window with its frame, so the two values can be
        // compared directly.
        QCOMPARE(dialog->pos(), QPoint(area.left() + 150, area.top() + 120));
    }

    void dialogsOfferOnlyWhatTheSearchUses() {
        QWidget* find = OpenFind("x");
        // findChildren() searches all levels, so a field or push button added anywhere in a dialog
        // changes these counts. Adding one on purpose means changing the numbers here.
        QCOMPARE(find->findChildren<QLineEdit*>().size(), 1);
        QCOMPARE(find->findChild<QLineEdit*>("FindText1")->maxLength(), 255);
        QCOMPARE(find->findChildren<QPushButton*>().size(), 2); // Find Next, Cancel
        QWidget* replace = OpenReplace("x", "y");
        QCOMPARE(replace->findChildren<QLineEdit*>().size(), 2);
        QCOMPARE(replace->findChildren<QPushButton*>().size(), 4);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the code generated by moc has to be
// included below, after the class is complete.
BRIMSEL_UI_TEST_MAIN(FindReplaceTest)
#include "FindReplaceTest.moc"
