#pragma once
// The application's name: the title of its message boxes, the folder of its settings,
// the name the application gives itself.

namespace ui {

inline constexpr char kAppName[] = "Brimsel";

} // namespace ui
