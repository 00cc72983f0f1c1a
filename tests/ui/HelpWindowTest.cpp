// The help window: Esc closes it, and its pictures fit the page in their proportions,
// at the window's first size, in a wider window and in a narrower one.

#include <QDir>
#include <QImageReader>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <vector>

#include "UiTestSupport.h"
#include "ui/app/HelpWindow.h"

using namespace uitest;

namespace {

// A picture of the page shown, as it is laid out in the browser's viewport.
struct Laid {
    QString name;
    QRect rect;    // from the caret before the picture to the caret after it
    QSize natural; // the picture's own size
};

std::vector<Laid> Pictures(QTextBrowser* browser) {
    std::vector<Laid> laid;
    QTextDocument* page = browser->document();
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            QTextCursor before(page), after(page);
            before.setPosition(fragment.position());
            after.setPosition(fragment.position() + 1);
            const QRect from = browser->cursorRect(before), to = browser->cursorRect(after);
            laid.push_back({name,
                            QRect(from.left(), from.top(), to.left() - from.left(), from.height()),
                            QImageReader(":/help/" + name).size()});
        }
    }
    return laid;
}

// Every picture of every page: no wider than the viewport, as tall as its width asks
// (the line adds the font's descent below it), and no narrower than it needs to be.
void CheckEveryPage(ui::HelpWindow& help, int* seen) {
    QTextBrowser* browser = help.Browser();
    for (const QString& name : QDir(":/help").entryList({"*.html"})) {
        browser->setSource(QUrl("qrc:/help/" + name));
        const int room = browser->viewport()->width();
        for (const Laid& p : Pictures(browser)) {
            ++*seen;
            const QString where = name + " " + p.name;
            QVERIFY2(!p.natural.isEmpty(), qPrintable(where));
            QVERIFY2(p.rect.left() >= 0 && p.rect.left() + p.rect.width() <= room,
                     qPrintable(QString("%1 from %2 to %3 in %4")
                                    .arg(where)
                                    .arg(p.rect.left())
                                    .arg(p.rect.right())
                                    .arg(room)));
            const int expected = p.natural.height() * p.rect.width() / p.natural.width();
            QVERIFY2(p.rect.height() >= expected && p.rect.height() <= expected + 10,
                     qPrintable(QString("%1 %2 tall, %3 expected")
                                    .arg(where)
                                    .arg(p.rect.height())
                                    .arg(expected)));
            QVERIFY2(
                p.rect.width() == p.natural.width() || p.rect.width() > room - 60,
                qPrintable(
                    QString("%1 shrunk to %2 in %3").arg(where).arg(p.rect.width()).arg(room)));
        }
    }
}

} // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Before: Esc did nothing; only the window's close button closed the help.
    void escapeCloses() {
        ui::HelpWindow help;
        help.ShowContents();
        QVERIFY(QTest::qWaitForWindowActive(&help));
        PressKey(&help, Qt::Key_Escape);
        QVERIFY(!help.isVisible());
        help.ShowTopic(1);
        QVERIFY(help.isVisible());
        QCOMPARE(help.Browser()->source(), QUrl("qrc:/help/about.html"));
    }

    // Before: the pictures of the simulator and the editor, as wide as the main window,
    // ran past the right edge of the help and needed a horizontal scroll.
    void picturesFitThePage() {
        ui::HelpWindow help;
        help.ShowContents();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        int seen = 0;
        CheckEveryPage(help, &seen);
        if (QTest::currentTestFailed()) return;
        QVERIFY(seen >= 6); // the pages have pictures to check
        // Wide enough for every picture at its own size, then narrower than any.
        for (const QSize size : {QSize(1400, 800), QSize(400, 500)}) {
            help.resize(size);
            QTest::qWait(10);
            CheckEveryPage(help, &seen);
            if (QTest::currentTestFailed()) return;
        }
    }
};

BRIMSEL_UI_TEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
