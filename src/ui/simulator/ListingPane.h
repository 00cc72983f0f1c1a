#pragma once
// ListBox1 as the main window holds it in simulation mode: the view over the listing's
// lines with the breakpoint markers the model's program draws there, its selected line,
// and the popup menu with "Toggle Brekpoint".

#include <Qt>

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace ui {

class ListingModel;
class ListingView;

class ListingPane {
  public:
    // The model and the popup menu belong to window, the view to parent.
    ListingPane(QWidget* window, QWidget* parent);

    ListingView* View() const { return view_; }
    ListingModel& Model() const { return *model_; }
    // PopupMenu2, with its one item ToggleBrekpoint1.
    QMenu* Popup() const { return popup_; }
    QAction* ToggleItem() const { return toggle_; }

    // The listing's lines, with their breakpoint markers.
    const std::vector<std::string>& Lines() const;
    // The selected line, -1 for none; selecting a line scrolls it into view, and an
    // index outside the listing clears the selection.
    int32_t SelectedLine() const;
    void SelectLine(int32_t index);

    // A right-button press at x, y selects the line under the pointer and opens the
    // popup there; other buttons do nothing here.
    void MouseDown(Qt::MouseButton button, int x, int y);
    // The Menu key or Shift+F10 opens the popup on the selected line (at the view's top
    // when none is).
    void KeyboardMenu();
    // Lays the lines out for the view's font (a new text size): the selected line
    // stays selected and in view.
    void FitFont();

  private:
    ListingModel* model_;
    ListingView* view_;
    QMenu* popup_;
    QAction* toggle_;
};

} // namespace ui
