#include "ui/Workbench.h"

namespace ui {

Workbench::Workbench()
    : form1(nullptr, &model), form3([this] { return form1.SourceFileNameText(); }, &form1) {
    form1.SetConnectionWindow(&form3);
    model.SetEmulatedBoard(&form3.Board());
}

Workbench::~Workbench() {
    // The board goes with the Connection window, before the model.
    model.SetEmulatedBoard(nullptr);
}

void Workbench::Start(const QStringList& files) {
    form1.RestoreSettings();
    form1.show();
    if (!files.isEmpty()) form1.OpenSource(files.constFirst());
}

} // namespace ui
