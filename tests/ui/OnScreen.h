#pragma once
// What a window shows on the screen. The offscreen platform keeps what was last painted
// into the window, so a part that an update forgot to redraw shows here as it was,
// while QWidget::grab paints the whole widget afresh: after any run of updates the two
// must be the same picture.

#include <QImage>
#include <QScreen>
#include <QWidget>

namespace uitest {

inline QImage OnScreen(QWidget* window) {
    return window->screen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

inline QImage PaintedAfresh(QWidget* window) {
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace uitest
