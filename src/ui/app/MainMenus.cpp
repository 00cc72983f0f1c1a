#include "ui/app/MainMenus.h"

#include <QAction>

#include "workbench/CommandStates.h"

namespace ui {

void MainMenus::Apply(const workbench::CommandStates& c) const {
    Compile1->setEnabled(c.compile);
    New1->setEnabled(c.newFile);
    Open1->setEnabled(c.open);
    Save1->setEnabled(c.save);
    SaveAs1->setEnabled(c.saveAs);
    Exit1->setEnabled(true);
    EditMode1->setChecked(c.editing);
    Replace1->setEnabled(c.replace);
    Find1->setEnabled(c.find);
    EditMode1->setEnabled(c.editMode);
    DeleteLine1->setEnabled(c.deleteLine);
    ToggleBreakpoint2->setEnabled(c.toggleBreakpoint);
}

} // namespace ui
