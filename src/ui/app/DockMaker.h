#pragma once
// How the main window's parts get their docks: a dock of widget with its title, the
// dock's and its View menu item's object names and the area it starts in; hidden until
// the View menu or the last session shows it. It returns the item that shows and hides
// the dock.

#include <Qt>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QString;
class QWidget;

namespace ui {

using DockMaker =
    std::function<QAction*(QWidget*, const QString&, const char*, const char*, Qt::DockWidgetArea)>;

// The docks of window, each with its item at the end of the View menu view.
DockMaker DocksOf(QMainWindow* window, QMenu* view);

} // namespace ui
