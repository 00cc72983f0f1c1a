#include "ui/Workbench.h"

namespace ui {

Workbench::Workbench() : form3([this] { return form1.SourceFileNameText(); }, &form1) {
    form1.SetConnectionWindow(&form3);
}

} // namespace ui
