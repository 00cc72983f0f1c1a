#include "ui/app/HelpWindow.h"

#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "ui/display/TextSize.h"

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

// The browser of the help. The pictures are as wide as the windows they show; each is
// shown at the width of the page, or its own when that is less, in its proportions,
// and fits again whenever the page or the browser's width changes.
class HelpBrowser : public QTextBrowser {
  public:
    HelpBrowser() {
        // Fitting changes the document's formats; there is nothing to undo there.
        setUndoRedoEnabled(false);
        connect(this, &QTextBrowser::sourceChanged, this, [this] {
            pictures_.clear();
            FitPictures();
        });
    }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QTextBrowser::resizeEvent(e);
        FitPictures();
    }
    // A page or picture that the help in the window's language lacks is the English
    // one: the pictures are shared, and a page not yet translated shows in English.
    QVariant loadResource(int type, const QUrl& name) override {
        QVariant found = QTextBrowser::loadResource(type, name);
        if (!found.isNull()) return found;
        static const QRegularExpression language(QStringLiteral("^/help/[a-z]{2}/"));
        QUrl english = source().resolved(name);
        QString path = english.path();
        if (path.contains(language)) {
            english.setPath(path.replace(language, QStringLiteral("/help/")));
            found = QTextBrowser::loadResource(type, english);
        }
        return found;
    }

  private:
    void FitPictures();
    // The picture of that name at its own size, read once for the page shown.
    const QImage& Picture(const QString& name);

    QHash<QString, QImage> pictures_;
};

const QImage& HelpBrowser::Picture(const QString& name) {
    auto it = pictures_.find(name);
    if (it == pictures_.end()) {
        const QVariant bytes = loadResource(QTextDocument::ImageResource, QUrl(name));
        it = pictures_.insert(name, QImage::fromData(bytes.toByteArray()));
    }
    return *it;
}

void HelpBrowser::FitPictures() {
    QTextDocument* page = document();
    // The room of the page whether or not its scroll bar shows, so that a picture that
    // fits keeps fitting when a long page brings the scroll bar.
    const int room =
        width() - 2 * frameWidth() -
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar()) -
        2 * static_cast<int>(page->documentMargin());
    struct Fitted {
        int position, length;
        QTextImageFormat format;
    };
    std::vector<Fitted> changed;
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QImage& own = Picture(format.name());
            if (own.isNull()) continue;
            const int width = std::clamp(room, 1, own.width());
            const int height = (own.height() * width + own.width() / 2) / own.width();
            if (format.width() == width && format.height() == height) continue;
            // Made smaller smoothly here, for the screen's pixels: the page would draw
            // it smaller by leaving pixels out, which breaks the text in a picture.
            QImage shown = own;
            if (width < own.width()) {
                const qreal ratio = devicePixelRatioF();
                shown = own.scaled(qRound(width * ratio), qRound(height * ratio),
                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                shown.setDevicePixelRatio(ratio);
            }
            // Under the name the page looks it up by, which is relative to the page.
            page->addResource(QTextDocument::ImageResource,
                              page->baseUrl().resolved(QUrl(format.name())), shown);
            format.setWidth(width);
            format.setHeight(height);
            changed.push_back({fragment.position(), fragment.length(), format});
        }
    }
    QTextCursor cursor(page);
    for (const Fitted& f : changed) {
        cursor.setPosition(f.position);
        cursor.setPosition(f.position + f.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(f.format);
    }
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("HelpWindow1");
    setWindowTitle(tr("Brimsel Help"));
    // The help goes with the main window; it never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);

    browser_ = new HelpBrowser;
    browser_->setObjectName("HelpBrowser1");
    browser_->setSearchPaths({":/help"});
    browser_->setOpenExternalLinks(true);
    // Esc closes the help, as it closes a dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto* back = new QPushButton(tr("Back"));
    auto* forward = new QPushButton(tr("Forward"));
    auto* contents = new QPushButton(tr("Contents"));
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, &HelpWindow::ShowContents);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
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
    // As many lines on the first page at any text size.
    resize(Scaled(this, {640, 560}));
}

void HelpWindow::ShowPage(const QString& page) {
    browser_->setSource(
        QUrl(tr("qrc:/help/", "the folder of the help pages in the window's language") + page));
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
    ShowContents();
}

} // namespace ui
