// The editor's text model: CR LF line breaks that count two characters, the line count
// without an empty last line, and the line queries built on it.

#include <memory>

#include "UiTestSupport.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"

using ui::MemoAdapter;
using ui::SourceEdit;

// Checks the adapter that presents a Qt text editor as one string with CR LF breaks, addressed by
// character positions and line numbers from 0. Each test runs on a fresh editor and adapter, sets
// a text, then compares positions, lines or the text read back with values counted by hand. The
// expected numbers hold only if both characters of a break are counted.
class MemoAdapterTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<SourceEdit> edit;
    std::unique_ptr<MemoAdapter> memo;

  private slots:
    void init() {
        edit = std::make_unique<SourceEdit>();
        memo = std::make_unique<MemoAdapter>(edit.get());
    }
    // The adapter was built on a plain pointer to the editor, so it goes first.
    void cleanup() {
        memo.reset();
        edit.reset();
    }

    void lineIndexAndCount_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("count");
        // Past the last line the result depends on the text's end: its length if it is empty or
        // ends in a break ("a\r\n" gives 3), otherwise -1.
        QTest::addColumn<QList<int>>("starts"); // MemoLineIndex of lines -1, 0, 1, 2, 3, 100
        QTest::newRow("empty") << QByteArray() << 0 << QList<int>{-1, 0, 0, 0, 0, 0};
        QTest::newRow("one line") << QByteArray("a") << 1 << QList<int>{-1, 0, -1, -1, -1, -1};
        QTest::newRow("final break") << QByteArray("a\r\n") << 1 << QList<int>{-1, 0, 3, 3, 3, 3};
        QTest::newRow("two lines")
            << QByteArray("ab\r\ncd") << 2 << QList<int>{-1, 0, 4, -1, -1, -1};
        QTest::newRow("two lines, final break")
            << QByteArray("ab\r\ncd\r\n") << 2 << QList<int>{-1, 0, 4, 8, 8, 8};
        QTest::newRow("empty lines")
            << QByteArray("\r\n\r\n") << 2 << QList<int>{-1, 0, 2, 4, 4, 4};
    }
    void lineIndexAndCount() {
        QFETCH(QByteArray, text);
        QFETCH(QList<int>, starts);
        memo->SetText(text.toStdString());
        QCOMPARE(QByteArray::fromStdString(memo->Text()), text);
        QTEST(memo->LineCount(), "count");
        const int lines[] = {-1, 0, 1, 2, 3, 100};
        for (int i = 0; i < 6; ++i)
            QVERIFY2(
                memo->MemoLineIndex(lines[i]) == starts[i],
                qPrintable(
                    QString("line %1 gave %2").arg(lines[i]).arg(memo->MemoLineIndex(lines[i]))));
        QCOMPARE(static_cast<int>(memo->Lines().size()), memo->LineCount());
    }

    void lineFromChar() {
        memo->SetText("ab\r\ncd\r\n");
        const QList<QPair<int, int>> cases = {{-5, 0}, {0, 0}, {2, 0}, {3, 0},  {4, 1},
                                              {6, 1},  {7, 1}, {8, 2}, {100, 2}};
        for (const auto& [position, line] : cases)
            QVERIFY2(memo->MemoLineFromChar(position) == line,
                     qPrintable(QString::number(position)));
    }

    void selectionPositionsCountTwoForALineBreak() {
        memo->SetText("ab\r\ncd\r\nef");
        memo->SetSel(1, 4); // "b", CR LF, "c"
        QCOMPARE(memo->SelStart(), 1);
        QCOMPARE(memo->SelLength(), 4);
        QCOMPARE(edit->textCursor().selectedText(), QString("b") + QChar(0x2029) + "c");
        // The "e" is at 8 because both breaks before it count two: 2 + 2 + 2 + 2.
        memo->SetSel(8, 2);
        QCOMPARE(edit->textCursor().selectedText(), QString("ef"));
        memo->SetSel(3, 0); // inside a CR LF pair: the line's end
        QCOMPARE(memo->SelStart(), 2);
        memo->SetSel(4, 1000); // runs to the end
        // The text has 10 characters, so 6 remain from position 4.
        QCOMPARE(memo->SelLength(), 6);
    }

    void linesLeaveOutAnEmptyLastLine() {
        memo->SetText("ab\r\n\r\ncd\r\n");
        QCOMPARE(memo->Lines(), (std::vector<std::string>{"ab", "", "cd"}));
        memo->SetText("");
        QVERIFY(memo->Lines().empty());
    }

    // The literal is split after \xa0 because the "b" is a hex digit and would otherwise be read
    // into the escape.
    void noCharacterIsChangedOnTheWayOut() {
        // The document's plain-text export turns a no-break space into a blank.
        const std::string text = "a\xa0"
                                 "b\t\x7f\x80\xff";
        memo->SetText(text);
        QCOMPARE(memo->Text(), text);
        QCOMPARE(memo->Lines().front(), text);
        QVERIFY(memo->HasOnlyLatin1());
    }

    void replaceRangesLeavesTheCaretAfterTheLast() {
        memo->SetText("xa\r\nxb");
        // Both ranges are start and length in the text before any replacement. The first makes the
        // text one longer, so the second "yy" lands at 5 and ends at 7, where the caret stays.
        memo->ReplaceRanges({{0, 1}, {4, 1}}, "yy");
        QCOMPARE(memo->Text(), std::string("yya\r\nyyb"));
        QCOMPARE(memo->SelStart(), 7);
        QCOMPARE(memo->SelLength(), 0);
    }
};

BRIMSEL_UI_TEST_MAIN(MemoAdapterTest)
#include "MemoAdapterTest.moc"
