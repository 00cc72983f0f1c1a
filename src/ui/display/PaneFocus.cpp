#include "ui/display/PaneFocus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>

#include "ui/display/Palette.h"

namespace ui {

namespace {

// The widget that takes the focus when pane gets it: a dock hands it to the first of
// its controls that Tab reaches.
QWidget* FocusTarget(QWidget* pane) {
    auto* dock = qobject_cast<QDockWidget*>(pane);
    if (dock == nullptr) return pane;
    QWidget* inner = dock->widget();
    if (inner == nullptr) return dock;
    for (QWidget* w = inner; w != nullptr; w = w->nextInFocusChain()) {
        if ((w == inner || inner->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) &&
            w->isVisible() && w->isEnabled())
            return w;
        if (w->nextInFocusChain() == inner) break;
    }
    return inner;
}

// A frame in the highlight colour over the edge of the pane with the focus, drawn
// inside it, so that no neighbour and no edge of the window hides it.
class FocusRing : public QWidget {
  public:
    static constexpr const char* kName = "FocusRing";
    explicit FocusRing(QWidget* pane) : QWidget(pane) {
        setObjectName(kName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        pane->installEventFilter(this);
    }
    // The rings of window's panes, and the ring of pane (made the first time).
    static std::vector<FocusRing*> In(QWidget* window) {
        std::vector<FocusRing*> rings;
        for (QWidget* w : window->findChildren<QWidget*>(kName))
            rings.push_back(static_cast<FocusRing*>(w));
        return rings;
    }
    static FocusRing* Of(QWidget* pane) {
        if (auto* w = pane->findChild<QWidget*>(kName, Qt::FindDirectChildrenOnly))
            return static_cast<FocusRing*>(w);
        return new FocusRing(pane);
    }
    void Follow() {
        setGeometry(parentWidget()->rect());
        raise();
        show();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == parentWidget() && e->type() == QEvent::Resize && isVisible()) Follow();
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Lightened on a dark base, where the highlight colour is dark too.
        p.setPen(QPen(Signal(palette(), palette().color(QPalette::Highlight)), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

void ShowFocusedPane(QWidget* window) {
    QObject::connect(qApp, &QApplication::focusChanged, window, [window](QWidget*, QWidget* now) {
        // The focus in another window, or none (a window that closes), leaves the
        // ring where the keys come back to.
        if (now == nullptr || now->window() != window) return;
        auto* items = qobject_cast<QAbstractItemView*>(now);
        const bool pane = items != nullptr || qobject_cast<QPlainTextEdit*>(now) != nullptr;
        // A cell editor inside a pane leaves the pane's ring standing.
        for (FocusRing* ring : FocusRing::In(window))
            if (!ring->parentWidget()->isAncestorOf(now)) ring->hide();
        if (!pane) return;
        // Drawn once the keyboard has moved the focus (Tab, F6), as the style draws
        // the focus of its own controls: a click shows where it went by itself.
        if (window->testAttribute(Qt::WA_KeyboardFocusChange)) FocusRing::Of(now)->Follow();
        if (items == nullptr || items->model() == nullptr) return;
        const QModelIndex current = items->currentIndex();
        const int row = current.isValid() ? current.row() : 0;
        if (current.isValid() && (current.flags() & Qt::ItemIsSelectable)) return;
        for (int column = 0; column < items->model()->columnCount(); ++column) {
            const QModelIndex cell = items->model()->index(row, column);
            if (cell.flags() & Qt::ItemIsSelectable) {
                items->setCurrentIndex(cell);
                return;
            }
        }
    });
}

void CyclePanes(QMainWindow* window, const std::vector<QWidget*>& panes, int step) {
    std::vector<QWidget*> shown;
    for (QWidget* p : panes)
        if (p->isVisible()) shown.push_back(p);
    for (QDockWidget* dock : window->findChildren<QDockWidget*>())
        if (dock->isVisible()) shown.push_back(dock);
    if (shown.empty()) return;
    QWidget* focus = QApplication::focusWidget();
    int at = -1;
    for (size_t i = 0; i < shown.size(); ++i)
        if (focus != nullptr && (focus == shown[i] || shown[i]->isAncestorOf(focus)))
            at = static_cast<int>(i);
    const int count = static_cast<int>(shown.size());
    const int next = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
    QWidget* target = FocusTarget(shown[static_cast<size_t>(next)]);
    if (target->window() != QApplication::activeWindow()) target->activateWindow();
    // A focus moved by a key shows its frame, as one moved by Tab does.
    target->setFocus(Qt::ShortcutFocusReason);
}

void InstallPaneKeys(QMainWindow* window, std::vector<QWidget*> panes) {
    auto* forward = new QShortcut(QKeySequence(Qt::Key_F6), window);
    forward->setObjectName("NextPane");
    auto* backward = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), window);
    backward->setObjectName("PreviousPane");
    QObject::connect(forward, &QShortcut::activated, window,
                     [window, panes] { CyclePanes(window, panes, 1); });
    QObject::connect(backward, &QShortcut::activated, window,
                     [window, panes] { CyclePanes(window, panes, -1); });
}

} // namespace ui
