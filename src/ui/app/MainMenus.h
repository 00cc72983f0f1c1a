#pragma once
// The main window's menu bar: File, Edit, View, Project, Connect and Help with the items
// of the window's own commands (the run panel, the docks and the test commands add
// theirs), each with its caption, object name and shortcut and bound, as a form designer
// binds them, to the window's handler of that name (New1Click, Compile1Click, ...); the
// language of the windows; and which items may be used as the model's states say.

#include <QCoreApplication>
#include <QKeySequence>
#include <QList>

class QAction;
class QMainWindow;
class QMenu;

namespace workbench {
struct CommandStates;
}

namespace ui {

struct MainMenus {
    Q_DECLARE_TR_FUNCTIONS(MainMenus)

  public:
    // Makes the menus on window's menu bar, bound to its handlers.
    void Make(QMainWindow* window);
    // The shortcuts of the items that act on the editor's text, which the editor leaves
    // to them.
    QList<QKeySequence> EditorShortcuts() const;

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
