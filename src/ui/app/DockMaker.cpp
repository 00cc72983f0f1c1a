/*
 * Builds hidden docks on demand: DocksOf returns a closure holding plain pointers to the window
 * and the menu, so both must still exist at each call.
 */
#include "ui/app/DockMaker.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>

namespace ui {

DockMaker DocksOf(QMainWindow* window, QMenu* view) {
    return [window, view](QWidget* widget, const QString& title, const char* dockName,
                          const char* itemName, Qt::DockWidgetArea area) {
        auto* dock = new QDockWidget(title, window);
        dock->setObjectName(dockName);
        dock->setWidget(widget);
        window->addDockWidget(area, dock);
        dock->hide();
        // Qt keeps this action's check mark in step with the dock's visibility.
        QAction* item = dock->toggleViewAction();
        item->setObjectName(itemName);
        item->setText(title);
        view->addAction(item);
        return item;
    };
}

} // namespace ui
