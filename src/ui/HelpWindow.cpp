/*
 * Shows the built-in help pages in a window of their own, with Back, Forward and Contents buttons
 * above a text browser. ShowTopic looks a context number up in a table and ShowContents picks the
 * index page; both go through ShowPage, which loads the page and brings the window forward. The
 * browser keeps the history, and its signals drive the buttons and the title.
 */
#include "ui/HelpWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace ui {

namespace {
const char* const ContentsPage = "index.html";
struct Topic {
    int context;
    const char* page;
};
const Topic Topics[] = {
    {1, "about.html"},
};
} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("HelpWindow1");
    setWindowTitle(tr("Brimsel Help"));
    // The help goes with the main window; it never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);

    browser_ = new QTextBrowser;
    browser_->setObjectName("HelpBrowser1");
    browser_->setSearchPaths({":/help"});
    browser_->setOpenExternalLinks(true);

    auto* back = new QPushButton(tr("Back"));
    auto* forward = new QPushButton(tr("Forward"));
    auto* contents = new QPushButton(tr("Contents"));
    // Nothing has been visited yet; from here on the browser's two availability signals switch
    // these buttons.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, &HelpWindow::ShowContents);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    // Following a link changes the title too, not just ShowPage; a page without a title gets the
    // plain caption.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? tr("Brimsel Help") : tr("Brimsel Help: %1").arg(title));
    });

    auto* bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addWidget(contents);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(browser_);
    resize(640, 560);
}

void HelpWindow::ShowPage(const QString& page) {
    browser_->setSource(QUrl("qrc:/help/" + page));
    // show() alone would leave an already open window behind the others.
    show();
    raise();
    activateWindow();
}

void HelpWindow::ShowContents() {
    ShowPage(ContentsPage);
}

void HelpWindow::ShowTopic(int context) {
    for (const Topic& t : Topics) {
        if (t.context == context) {
            ShowPage(t.page);
            return;
        }
    }
    // A context not in the table lands here: 1 opens about.html, 2 the contents.
    ShowContents();
}

} // namespace ui
