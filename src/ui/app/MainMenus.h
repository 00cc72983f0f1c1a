#pragma once
// The main window's menu bar as the window makes it: File, Edit, View, Project, Connect
// and Help with the items of the window's own commands (the run panel, the docks and
// the test commands add theirs), named as the tools and tests find them, and which of
// them may be used as the model's states say.

class QAction;
class QMenu;

namespace workbench {
struct CommandStates;
}

namespace ui {

struct MainMenus {
    QMenu* File1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QMenu* OpenRecent1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* EditMode1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* Replace1 = nullptr;
    QAction* DeleteLine1 = nullptr;
    QAction* FindNext1 = nullptr;      // F3
    QAction* FindPrevious1 = nullptr;  // Shift+F3
    QAction* ToggleComment1 = nullptr; // Ctrl+/
    QMenu* View1 = nullptr;
    QMenu* TextSize1 = nullptr;       // Larger, Smaller, Normal
    QAction* ZoomIn1 = nullptr;       // Larger: Ctrl++, Ctrl+=
    QAction* ZoomOut1 = nullptr;      // Smaller: Ctrl+-
    QAction* ZoomReset1 = nullptr;    // Normal: Ctrl+0
    QAction* HighContrast1 = nullptr; // checkable
    QMenu* Project1 = nullptr;
    QAction* Compile1 = nullptr;
    QAction* ToggleBreakpoint2 = nullptr; // F9: the marker of the selected listing line
    QAction* Connect1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* AssemblerHelpF11 = nullptr;
    QAction* About1 = nullptr;

    // The items as the model's states allow: shortcuts act whatever a menu last showed,
    // so they are kept up to date rather than computed only when a menu opens.
    void Apply(const workbench::CommandStates& c) const;
};

} // namespace ui
