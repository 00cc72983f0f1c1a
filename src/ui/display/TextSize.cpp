#include "ui/display/TextSize.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kSmallestPoints = 6;
constexpr int kMostSteps = 12;

// A dock paints and measures its title in the font it was made with, unless its own
// font differs from its class's; a style strategy of its own (which leaves the look of
// the letters as it is) makes it take its own font, which follows the text size.
void LetDockTitlesFollow() {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* dock = qobject_cast<QDockWidget*>(w);
        if (dock == nullptr || (dock->font().resolveMask() & QFont::StyleStrategyResolved))
            continue;
        QFont own;
        own.setStyleStrategy(QFont::PreferAntialias);
        dock->setFont(own);
    }
}

double NormalPoints() {
    const QFont normal = NormalFont();
    // A desktop font given in pixels has no point size of its own.
    return normal.pointSizeF() > 0 ? normal.pointSizeF() : QFontInfo(normal).pointSizeF();
}

} // namespace

QFont NormalFont() {
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

int ClampTextSteps(int steps) {
    const int fewest = -static_cast<int>(std::floor(NormalPoints() - kSmallestPoints));
    return std::clamp(steps, std::min(0, fewest), kMostSteps);
}

void ApplyTextSize(int steps) {
    QFont font = NormalFont();
    font.setPointSizeF(NormalPoints() + ClampTextSteps(steps));
    LetDockTitlesFollow();
    QApplication::setFont(font);
    // Docks made from now on take their title's font from here.
    QApplication::setFont(font, "QDockWidgetTitle");
    // The widgets take the new font now, not at the next turn of the event loop, so
    // that what is measured next measures the new size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
}

QFont Monospace() {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont font;
    font.setFamilies(fixed.families().isEmpty() ? QStringList{fixed.family()} : fixed.families());
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

double TextScale(const QWidget* w) {
    return QFontMetricsF(w->font()).height() / QFontMetricsF(NormalFont()).height();
}

QSize Scaled(const QWidget* w, QSize normal) {
    const double scale = TextScale(w);
    return {static_cast<int>(std::lround(normal.width() * scale)),
            static_cast<int>(std::lround(normal.height() * scale))};
}

void KeepPanesReadable(QAbstractScrollArea* listing, QWidget* editor) {
    const auto room = [listing](const QFont& font) {
        return QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * 44 +
               listing->verticalScrollBar()->sizeHint().width();
    };
    QFont normal = listing->font();
    normal.setPointSizeF(NormalFont().pointSizeF());
    const int width =
        std::min(room(listing->font()),
                 std::max(room(normal), listing->screen()->availableGeometry().width() / 3));
    listing->setMinimumWidth(width);
    editor->setMinimumWidth(width);
}

} // namespace ui
