#pragma once
// The main window's docks that look inside the program and its runs: Symbols (a
// double-click shows a name's definition), Breakpoints (with the listing's popup item
// for the selected line's condition) and Profile, and what they give the listing: the
// marks of breakpoints with a condition, a hit count or disabled, and the heat bar while
// the profile is shown. They follow the model themselves.

#include <QObject>

#include "ui/app/DockMaker.h"

class QAction;
class QMainWindow;

namespace qtmodel {
class ModelSignals;
}
namespace workbench {
class Model;
struct CommandStates;
} // namespace workbench

namespace ui {

class BreakpointsDock;
class ListingPane;
class MemoAdapter;
class ProfileDock;
class SourceEdit;
class SourceFiles;
class StatusLine;
class SymbolsDock;

class InspectDocks : public QObject {
    Q_OBJECT
  public:
    // What the docks use of the main window.
    struct Window {
        QMainWindow& window;
        workbench::Model& model;
        qtmodel::ModelSignals& told;
        ListingPane& listing;
        SourceEdit& editor;
        MemoAdapter& memo;
        SourceFiles& source;
        StatusLine& status;
    };
    InspectDocks(Window window, const DockMaker& addDock);

    // Shows where the program's symbol at index is defined: its listing line while the
    // listing is shown, else its line in the editor (an INCLUDE file's: the INCLUDE line).
    void ShowSymbol(int index);
    // The profile in its dock and the heat bar, while the dock is shown.
    void ShowProfile();
    // The condition item and the Breakpoints dock as the model's states allow.
    void Apply(const workbench::CommandStates& c);

    // The docks' View items and the listing popup's condition item (named as the tests
    // find them).
    QAction* ShowSymbols1;     // the Symbols dock: the program's labels and EQU names
    QAction* ShowBreakpoints1; // the Breakpoints dock: breakpoints and watchpoints
    QAction* ShowProfile1;     // the Profile dock, and the listing's heat bar
    QAction* EditCondition1;   // the listing's popup: the selected line's condition

  private:
    // The listing's marks of the breakpoints with a condition, a hit count or disabled.
    void ShowLineMarks();

    Window w_;
    SymbolsDock* symbols_;
    BreakpointsDock* breakpoints_;
    ProfileDock* profile_;
};

} // namespace ui
