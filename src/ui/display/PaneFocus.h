#pragma once
// The panes of a window by the keyboard: F6 / Shift+F6 move the focus from pane to
// pane, and the pane with the focus is framed, so that it stands out however its
// selection is drawn.

#include <vector>

class QMainWindow;
class QWidget;

namespace ui {

// The view of window that has the focus (an editor, a list, a table) shows a frame
// around it, so that the pane the keys go to stands out whatever its selection shows.
// A table that takes the focus on a cell that cannot be selected (a grid's label) moves
// on to the first one in its row that can.
void ShowFocusedPane(QWidget* window);

// F6 moves the focus to the next pane of window, Shift+F6 to the previous one: the
// visible ones of panes in their order, then the window's visible docks.
void InstallPaneKeys(QMainWindow* window, std::vector<QWidget*> panes);
// Moves the focus to the pane after (step 1) or before (step -1) the one that holds it.
void CyclePanes(QMainWindow* window, const std::vector<QWidget*>& panes, int step);

} // namespace ui
