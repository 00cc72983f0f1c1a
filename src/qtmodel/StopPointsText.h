#pragma once
// The breakpoint settings and watchpoints a source file keeps (workbench/StopPoints.h)
// as the text the settings store holds for it: JSON, read with Qt's JSON classes.

#include <QString>

#include "workbench/StopPoints.h"

namespace qtmodel {

// The text for a source file, and read back; a text that does not read gives nothing,
// and an entry that does not read is left out.
QString KeptText(const workbench::KeptStopPoints& points);
workbench::KeptStopPoints ReadKeptText(const QString& text);

} // namespace qtmodel
